/*
 * Builds the list of one inspector's inspections on one day from the daily schedule. Within one
 * read transaction it loads the planning setup, picks the rows of that day, settles the status of
 * each, and adds planned hours and due day from the result histories. Once that transaction has
 * ended, the local database supplies the reasons for inspections that are not done, and the list
 * is sorted.
 */
#include "BoardDayDetail.h"

#include "DailyRowDone.h"
#include "DataModule.h"
#include "DateText.h"
#include "InspectionHistories.h"
#include "PlanningSetup.h"
#include "ReasonTrail.h"
#include "RecordedResults.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <algorithm>

namespace {

// Matches the date text exactly as the daily row stores it, not a reformatted day. Rows whose text
// does not decode are passed over and the first trail that does is described; with none the list
// is empty.
QStringList reasonOf(Database& local, const BoardInspection& inspection)
{
    const auto& schedule = SchemaCatalog::entryOf(SchemaCatalog::kPreSchedule);
    const ResultSet found =
        local.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ?")
                         .arg(QLatin1String(SchemaCatalog::kPreScheduleReason),
                              local.quotedTable(QLatin1String(SchemaCatalog::kPreSchedule)), schedule.member,
                              schedule.equipment, schedule.kind, schedule.date),
                     {inspection.key.member, inspection.key.equipment, inspection.key.kind, inspection.dateText});
    for (const QVariantList& row : found.rows) {
        if (const auto trail = ReasonTrail::decode(row.first().toString()))
            return trail->describe(inspection.key.member, inspection.day);
    }
    return {};
}

} // namespace

QList<BoardInspection> readBoardDay(DataModule& data, const Selection& selection, const QString& member, QDate day,
                                    QDate today)
{
    Database& shared = data.standard1;
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    QList<BoardInspection> inspections;
    {
        // Setup, daily rows and histories are read in one transaction so that they agree with each
        // other; an exception on the way rolls it back.
        Transaction snapshot(shared, Database::Access::Read, Transaction::Unfinished::RollBack);
        const PlanningSetup setup = PlanningSetup::read(shared);
        RecordedResults recorded(data.Table3);
        // The day's text may be stored unpadded by other tools: the rule decides which rows are that day.
        shared.forEachRow(QStringLiteral("SELECT d.%1, d.%2, d.%3, d.%4, %5 FROM %6 AS d WHERE d.%1 = ?")
                              .arg(daily.member, daily.equipment, daily.kind, daily.date, DailyRowDone::column(shared),
                                   shared.quotedTable(QLatin1String(SchemaCatalog::kDaily))),
                          {member}, [&](const ResultRow& row) {
                              const InspectionKey key{row.text(0), row.text(1), row.text(2)};
                              if (key.equipment.isEmpty() ||
                                  (!selection.equipment.isEmpty() && selection.equipment != key.equipment) ||
                                  (!selection.kind.isEmpty() && selection.kind != key.kind))
                                  return;
                              // The date is compared as a day, not as text. A row without a
                              // readable date yields an empty optional, which never equals a day,
                              // so it is skipped too.
                              if (DateText::storedDay(row.value(3)) != day)
                                  return;
                              BoardInspection inspection{key, day, row.text(3)};
                              // Index 4 is the done column, the fifth in the SELECT. With today
                              // the 10th, an unfinished row of the 9th is Late, while one of the
                              // 10th stays Planned.
                              if (DailyRowDone::isDone(row, 4, recorded, key, inspection.dateText))
                                  inspection.status = BoardInspection::Status::Done;
                              else if (day < today)
                                  inspection.status = BoardInspection::Status::Late;
                              inspections << inspection;
                          });
        const InspectionHistories histories(shared, day, day, member);
        for (BoardInspection& inspection : inspections) {
            inspection.hours = histories.plannedHours(inspection.key, setup.kindHours);
            inspection.due = histories.dueOn(inspection.key, day);
        }
        snapshot.commit();
    }
    // Done inspections are not looked up and keep an empty reason.
    for (BoardInspection& inspection : inspections) {
        if (inspection.status != BoardInspection::Status::Done)
            inspection.reason = reasonOf(data.localDb, inspection);
    }
    // The query fixes the member, so equipment and kind are enough to order by.
    std::sort(inspections.begin(), inspections.end(), [](const BoardInspection& a, const BoardInspection& b) {
        return std::tie(a.key.equipment, a.key.kind) < std::tie(b.key.equipment, b.key.kind);
    });
    return inspections;
}
