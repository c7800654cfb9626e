#include "SchemaSetup.h"

#include "DataError.h"
#include "Database.h"
#include "SqlScript.h"
#include "TableCatalog.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

// A SQLite file made for the new tables, removed again unless the work is kept.
class NewFile
{
public:
    explicit NewFile(const QString& path)
        : m_path(path)
    {
        if (QFileInfo::exists(path))
            return;
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw DataError(QStringLiteral("Cannot create the database file \"%1\"").arg(path), file.errorString());
        m_created = true;
    }
    ~NewFile()
    {
        if (m_created)
            QFile::remove(m_path);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    void keep() { m_created = false; }

private:
    QString m_path;
    bool m_created = false;
};

void refuseWhenTablesExist(Database& db)
{
    QStringList present;
    for (const auto& table : TableCatalog::tables()) {
        if (db.hasTable(table.name))
            present << table.name;
    }
    if (!present.isEmpty()) {
        throw DataError(QStringLiteral("Database \"%1\" (%2) holds %3 already; nothing was changed")
                            .arg(db.alias(), db.location(), present.join(QStringLiteral(", "))));
    }
}

// A schema named in the configuration is made when the server has none of that name.
void createConfiguredSchema(Database& db)
{
    const QString schema = db.config().schema;
    if (schema.isEmpty())
        return;
    const ResultSet found = db.select(QStringLiteral("SELECT quote_ident(?), EXISTS (SELECT 1 FROM "
                                                     "pg_namespace WHERE nspname = ?)"),
                                      {schema, schema});
    if (!found.rows.first().at(1).toBool())
        db.execute(QStringLiteral("CREATE SCHEMA %1").arg(found.rows.first().at(0).toString()));
}

void grantPlanner(Database& db, const QString& role)
{
    // The server quotes the names, so that whatever a role is called stays one name in the statements.
    const ResultSet names = db.select(QStringLiteral("SELECT quote_ident(?), quote_ident(current_schema()), "
                                                     "EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ?)"),
                                      {role, role});
    const QVariantList& row = names.rows.first();
    if (!row.at(2).toBool())
        throw DataError(
            QStringLiteral("The server %1 has no role \"%2\"; nothing was changed").arg(db.location(), role));
    const QString grantee = row.at(0).toString();
    db.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(row.at(1).toString(), grantee));
    QStringList readOnly;
    for (const auto& table : TableCatalog::namesOf(QLatin1String(TableCatalog::kStandard1))) {
        if (table != QLatin1String(SchemaSetup::kPlannerWritableTable))
            readOnly << db.quotedTable(table);
    }
    db.execute(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(readOnly.join(QStringLiteral(", ")), grantee));
    // Daily_KEY's identity needs nothing more: the server draws its numbers for whoever may insert.
    db.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2")
                   .arg(db.quotedTable(QLatin1String(SchemaSetup::kPlannerWritableTable)), grantee));
}

// Every role may create objects in the tables' schema when PUBLIC holds CREATE on it.
bool everyRoleMayCreate(Database& db)
{
    const ResultSet granted = db.select(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_namespace AS n, aclexplode(n.nspacl) AS a WHERE n.nspname = "
                       "current_schema() AND a.grantee = 0 AND a.privilege_type = 'CREATE')"),
        {});
    return granted.rows.first().first().toBool();
}

// Returns the schema closed, or empty text when it was closed already.
QString closeSchemaToEveryRole(Database& db)
{
    if (!everyRoleMayCreate(db))
        return {};
    const QVariantList schema =
        db.select(QStringLiteral("SELECT current_schema(), quote_ident(current_schema())"), {}).rows.first();
    // Without the right to revoke, the server only warns: what it did is read back.
    db.execute(QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(schema.at(1).toString()));
    if (everyRoleMayCreate(db)) {
        throw DataError(QStringLiteral("Every role may create objects in schema \"%1\" of %2, where they could stand "
                                       "in for the tables, and this role may not revoke that; have the schema's owner "
                                       "run REVOKE CREATE ON SCHEMA %3 FROM PUBLIC, or name a schema of the tables' "
                                       "own in the configuration (schema = planning); nothing was changed")
                            .arg(schema.at(0).toString(), db.location(), schema.at(1).toString()));
    }
    return schema.at(0).toString();
}

QString scriptOf(const AliasConfig& config)
{
    if (config.driver == Driver::Postgresql)
        return QStringLiteral(":/schema/standard1.postgresql.sql");
    return QStringLiteral(":/schema/%1.sql").arg(config.alias);
}

} // namespace

namespace SchemaSetup {

Outcome initialize(const AliasConfig& config, const QString& plannerRole)
{
    const bool onServer = config.driver == Driver::Postgresql;
    if (!plannerRole.isEmpty() && !onServer) {
        throw DataError(QStringLiteral("Database \"%1\" is a SQLite file (%2); a planner role is granted only on a "
                                       "PostgreSQL server")
                            .arg(config.alias, config.path));
    }
    // Opening the local database creates its table, so only a new file shows that none was there.
    const bool local = config.alias == QLatin1String(TableCatalog::kLocalDb);
    if (local && QFileInfo::exists(config.path)) {
        throw DataError(
            QStringLiteral("The local database file \"%1\" exists already; nothing was changed").arg(config.path));
    }
    std::optional<NewFile> file;
    if (!onServer)
        file.emplace(config.path);
    Database db(config);
    if (!local)
        refuseWhenTablesExist(db);
    Transaction transaction(db, Database::Access::Write, Transaction::Unfinished::RollBack);
    if (onServer)
        createConfiguredSchema(db);
    for (const auto& sql : SqlScript::fromResource(scriptOf(config)))
        db.execute(sql);
    QString closedSchema;
    if (onServer)
        closedSchema = closeSchemaToEveryRole(db);
    if (!plannerRole.isEmpty())
        grantPlanner(db, plannerRole);
    transaction.commit();
    if (file)
        file->keep();
    return {TableCatalog::namesOf(config.alias), db.location(), closedSchema};
}

} // namespace SchemaSetup
