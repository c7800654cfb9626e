/*
 * Moves one planned daily row to another day of the same inspector, and works out beforehand what
 * the planner should confirm. The two calls are independent: concernsOf only reads figures and
 * refuses nothing, so its answer binds no later move. The move checks the new date first, then
 * opens a write transaction, takes the daily schedule's lock, and tests the row and its target day
 * before a single UPDATE. A refusal is a DataError thrown before the commit, which leaves the
 * roll-back to undo the transaction.
 */
#include "BoardMoves.h"

#include "BoardFigures.h"
#include "DailyRowCheck.h"
#include "DailyRowDone.h"
#include "DataModule.h"
#include "DateText.h"
#include "RecordedResults.h"
#include "ScheduleSaving.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <QCoreApplication>

namespace {

QString describe(const PlannedMove& move)
{
    return QStringLiteral("%1 / %2 / %3 (%4)").arg(move.key.member, move.key.equipment, move.key.kind, move.fromText);
}

} // namespace

namespace BoardMoves {

MoveConcerns concernsOf(DataModule& data, const PlannedMove& move, MilliHours hours, QDate today)
{
    // The span is the target day alone, so a row's days hold one entry, the one first() reads
    // below.
    const BoardFigures figures = BoardFigures::read(data, Selection{move.key.member, {}, {}}, move.to, move.to, today);
    MoveConcerns concerns;
    concerns.nonWorkingDay = !figures.calendar.isWorking(move.to);
    concerns.dayName = figures.calendar.nameOf(move.to);
    for (const BoardRow& row : figures.rows) {
        if (row.member != move.key.member)
            continue;
        concerns.capacity = figures.capacityOn(row, move.to);
        // With 7500 booked and 1000 to move, bookedAfter is 8500, which is over a capacity of
        // 8000. When no row matches the member, capacity stays empty and no excess is reported.
        concerns.bookedAfter = row.days.first().booked + hours;
    }
    return concerns;
}

QString move(DataModule& data, const PlannedMove& move)
{
    Database& shared = data.standard1;
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    const QString table = shared.quotedTable(QLatin1String(SchemaCatalog::kDaily));
    QList<FieldValue> typed{{daily.date, DateText::format(move.to)}};
    if (const QString problem = DailyRowCheck::check(typed, false, DailyRowCheck::listsIn(data)); !problem.isEmpty())
        throw DataError(problem);
    // Taken only after the check, which rewrites the text in place to the form the table stores;
    // the duplicate test and the UPDATE both compare or store that form.
    const QString toText = typed.first().text;

    Transaction transaction(shared, Database::Access::Write, Transaction::Unfinished::RollBack);
    // The lock comes before the row is looked up, so that what the following tests find still
    // holds at the UPDATE among writers that take the same lock.
    shared.lockFor(QLatin1String(kDailyScheduleLock));
    const QString where = QStringLiteral("d.%1 = ? AND d.%2 = ? AND d.%3 = ? AND d.%4 = ?")
                              .arg(daily.member, daily.equipment, daily.kind, daily.date);
    std::optional<QVariant> rowKey;
    bool done = false;
    RecordedResults recorded(data.Table3);
    shared.forEachRow(
        QStringLiteral("SELECT d.%1, %2 FROM %3 AS d WHERE %4")
            .arg(shared.rowKey(QLatin1String(SchemaCatalog::kDaily)), DailyRowDone::column(shared), table, where),
        {move.key.member, move.key.equipment, move.key.kind, move.fromText}, [&](const ResultRow& row) {
            // Should several rows match, the first one's key is kept and the others stay where
            // they are.
            if (rowKey)
                return;
            rowKey = row.value(0);
            done = DailyRowDone::isDone(row, 1, recorded, move.key, move.fromText);
        });
    if (!rowKey)
        throw DataError(QCoreApplication::translate(
                            "BoardMoves",
                            "%1 is no longer in the daily schedule; someone changed it meanwhile. Press F5 to see the "
                            "schedule as it is.")
                            .arg(describe(move)));
    if (done)
        throw DataError(
            QCoreApplication::translate("BoardMoves", "%1 is done; a done inspection stays on the day it was done.")
                .arg(describe(move)));
    // The same condition as above with the new date. A move onto the row's own day finds the row
    // itself and is refused here too.
    const ResultSet already = shared.select(QStringLiteral("SELECT 1 FROM %1 AS d WHERE %2").arg(table, where),
                                            {move.key.member, move.key.equipment, move.key.kind, toText});
    if (!already.rows.isEmpty())
        throw DataError(
            QCoreApplication::translate("BoardMoves", "%1 is already planned on %2; it was not moved there twice.")
                .arg(describe(move), toText));
    // Addressed by row key, not by the four values, so that a duplicate of the row is not moved
    // along with it.
    const int changed = shared.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                           .arg(table, daily.date, shared.rowKey(QLatin1String(SchemaCatalog::kDaily))),
                                       {toText, *rowKey});
    if (changed != 1)
        throw DataError(
            QCoreApplication::translate("BoardMoves", "%1 was not moved: the daily schedule changed meanwhile.")
                .arg(describe(move)));
    transaction.commit();
    return toText;
}

} // namespace BoardMoves
