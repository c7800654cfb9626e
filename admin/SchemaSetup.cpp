/*
 * Creates or completes an alias's tables inside one write transaction, so that a failure before
 * the commit is rolled back. initialize() insists on a database without the catalogue's tables,
 * while upgrade() insists on one that exists and reports which tables it lacked. Both then run the
 * same steps: create the tables, close the schema, grant the planner role when one is named, and
 * commit.
 */
#include "SchemaSetup.h"

#include "DataError.h"
#include "Database.h"
#include "NewDatabaseFile.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <QFileInfo>

namespace {

void refuseWhenTablesExist(Database& db)
{
    // All tables found are gathered before throwing, so that one message names them together.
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

// The planner reads every shared table and changes the rows of the daily schedule only.
void grantPlanner(Database& db, const QString& role)
{
    // The writable table is kept out of the read list and handed over in a list of its own.
    QStringList readable;
    for (const auto& table : SchemaCatalog::namesOf(QLatin1String(SchemaCatalog::kStandard1))) {
        if (table != QLatin1String(SchemaSetup::kPlannerWritableTable))
            readable << db.quotedTable(table);
    }
    db.grantPlanner(role, readable, {db.quotedTable(QLatin1String(SchemaSetup::kPlannerWritableTable))});
}

} // namespace

namespace SchemaSetup {

Outcome initialize(const AliasConfig& config, const QString& plannerRole)
{
    // Opening the local database creates its table, so only a new file shows that none was there.
    const bool local = config.alias == QLatin1String(SchemaCatalog::kLocalDb);
    if (local && QFileInfo::exists(config.path)) {
        throw DataError(
            QStringLiteral("The local database file \"%1\" exists already; nothing was changed").arg(config.path));
    }
    // Declared before the database and the transaction, so destroyed after them: on a throw the
    // transaction ends first, then the connection, and the new file is removed last.
    NewDatabaseFile file(config);
    Database db(config);
    if (!local)
        refuseWhenTablesExist(db);
    Transaction transaction(db, Database::Access::Write, Transaction::Unfinished::RollBack);
    db.createConfiguredSchema();
    db.createTables();
    const QString closedSchema = db.closeSchemaToEveryRole();
    if (!plannerRole.isEmpty())
        grantPlanner(db, plannerRole);
    transaction.commit();
    // Comes after the commit, so that a commit that fails still leaves the new file to be removed.
    file.keep();
    return {SchemaCatalog::namesOf(config.alias), db.location(), closedSchema};
}

Outcome upgrade(const AliasConfig& config, const QString& plannerRole)
{
    // The caller must pass the shared alias; Q_ASSERT checks this in debug builds only.
    Q_ASSERT(config.alias == QLatin1String(SchemaCatalog::kStandard1));
    // Opening the embedded default would make its file and tables: an upgrade is for a database that exists.
    if (config.driver == Driver::Sqlite && !QFileInfo::exists(config.path)) {
        throw DataError(QStringLiteral("Database \"%1\" (%2) does not exist; init creates it, with every table")
                            .arg(config.alias, config.path));
    }
    Database db(config, Database::SetUp::Later);
    Transaction transaction(db, Database::Access::Write, Transaction::Unfinished::RollBack);
    // Listed before createTables() runs, since afterwards nothing would be missing and the outcome
    // could not tell what was added.
    QStringList missing;
    for (const auto& table : SchemaCatalog::namesOf(config.alias)) {
        if (!db.hasTable(table))
            missing << table;
    }
    db.createTables();
    const QString closedSchema = db.closeSchemaToEveryRole();
    if (!plannerRole.isEmpty())
        grantPlanner(db, plannerRole);
    transaction.commit();
    return {missing, db.location(), closedSchema};
}

} // namespace SchemaSetup
