/*
 * Copies the listed tables from a generated SQLite file into the shared database, reading each
 * whole table and appending it through Table. On PostgreSQL, dates and frequencies are converted
 * first.
 */
#include "PlantCopy.h"

#include "DateText.h"
#include "Table.h"
#include "TestBackend.h"
#include "Transaction.h"

void copyPlant(const QString& generated, Database& shared)
{
    Database source(sqliteAlias("standard1", generated));
    const QStringList tables{"Check_Member",   "Check_Equipment", "Check_Kind", "Check_Item",
                             "Check_Response", "Check_Results",   "Check_Daily"};
    // One transaction covers all the tables, so a failure in any of them rolls back the whole
    // copy.
    Transaction copy(shared, Database::Access::Write, Transaction::Unfinished::RollBack);
    for (const QString& table : tables) {
        QStringList fields = source.columns(table);
        const ResultSet rows = source.select(QStringLiteral("SELECT %1 FROM %2").arg(fields.join(','), table), {});
        Table target(shared, table);
        QVariantList values;
        for (const QVariantList& row : rows.rows) {
            QVariantList converted = row;
            bool keep = true;
            for (qsizetype i = 0; i < fields.size() && onPostgresql(); ++i) {
                if (fields.at(i) == "Results_DATE") {
                    const auto day = DateText::storedDay(row.at(i));
                    // A null or blank date is kept as NULL, but other text that gives no day drops
                    // its whole row.
                    keep = keep && (day || row.at(i).isNull() || row.at(i).toString().trimmed().isEmpty());
                    converted[i] = day ? QVariant(*day) : QVariant();
                } else if (fields.at(i) == "Kind_Freq") {
                    bool whole = false;
                    row.at(i).toString().toInt(&whole);
                    // A frequency that is no whole number, such as "3.5", becomes NULL and its row
                    // stays.
                    converted[i] = whole ? row.at(i) : QVariant();
                }
            }
            if (keep)
                values << converted;
        }
        target.appendValues(fields, values);
    }
    copy.commit();
}
