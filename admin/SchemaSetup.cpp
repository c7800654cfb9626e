#include "SchemaSetup.h"

#include "DataError.h"
#include "Database.h"
#include "SchemaCatalog.h"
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
    for (const auto& table : SchemaCatalog::tables()) {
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
    for (const auto& table : SchemaCatalog::namesOf(QLatin1String(SchemaCatalog::kStandard1))) {
        if (table != QLatin1String(SchemaSetup::kPlannerWritableTable))
            readOnly << db.quotedTable(table);
    }
    db.execute(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(readOnly.join(QStringLiteral(", ")), grantee));
    // Daily_KEY's identity needs nothing more: the server draws its numbers for whoever may insert.
    db.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2")
                   .arg(db.quotedTable(QLatin1String(SchemaSetup::kPlannerWritableTable)), grantee));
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
    const bool local = config.alias == QLatin1String(SchemaCatalog::kLocalDb);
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
    db.createTables();
    if (!plannerRole.isEmpty())
        grantPlanner(db, plannerRole);
    transaction.commit();
    if (file)
        file->keep();
    return {SchemaCatalog::namesOf(config.alias), db.location()};
}

} // namespace SchemaSetup
