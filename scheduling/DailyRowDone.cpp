/*
 * Settles whether a planned inspection has a matching result in two steps: column() lets the
 * database engine answer within the row query, and isDone() reads that answer, turning to
 * RecordedResults when it came back null.
 */
#include "DailyRowDone.h"

#include "Database.h"
#include "RecordedResults.h"
#include "SchemaCatalog.h"

namespace DailyRowDone {

QString column(Database& shared)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    const QString dailyDate = QStringLiteral("d.") + daily.date;
    // The outer CASE has no ELSE, so a date the engine cannot read gives null, which isDone() can
    // tell apart from 0.
    return QStringLiteral("CASE WHEN %1 THEN CASE WHEN EXISTS (SELECT 1 FROM %2 AS r WHERE r.%3 = d.%4 AND r.%5 = "
                          "d.%6 AND r.%7 = d.%8 AND %9) THEN 1 ELSE 0 END END")
        .arg(shared.dateTextIsKnown(dailyDate), shared.quotedTable(QLatin1String(SchemaCatalog::kResults)),
             results.member, daily.member, results.equipment, daily.equipment, results.kind, daily.kind,
             shared.sameDay(QStringLiteral("r.") + results.date, dailyDate));
}

bool isDone(const ResultRow& row, int column, RecordedResults& recorded, const InspectionKey& key,
            const QString& dateText)
{
    if (!row.isNull(column))
        return row.integer(column) == 1;
    return recorded.stateOf(key.member, key.equipment, key.kind, dateText) == DailyRowState::Done;
}

} // namespace DailyRowDone
