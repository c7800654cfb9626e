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
    file.keep();
    return {SchemaCatalog::namesOf(config.alias), db.location(), closedSchema};
}

} // namespace SchemaSetup
