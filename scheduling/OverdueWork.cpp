#include "OverdueWork.h"

#include "DataModule.h"
#include "DateText.h"
#include "RecordedResults.h"
#include "Responsibilities.h"
#include "ResultsHistory.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <algorithm>

namespace {

InspectionKey keyOf(const ResultRow& row)
{
    return {row.text(0), row.text(1), row.text(2)};
}

// The daily schedule's statement restricted by the selection, as the daily view restricts it.
void addDailySelection(Query& query, const Selection& selection)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    addSelectionLines(query, selection,
                      {QStringLiteral(" AND d.%1 = :XMBM ").arg(daily.member),
                       QStringLiteral(" AND d.%1 = :XEQMT ").arg(daily.equipment),
                       QStringLiteral(" AND d.%1 = :XITEM ").arg(daily.kind)});
}

// The first daily row of each inspection from the day on.
QHash<InspectionKey, QDate> firstPlanned(Database& shared, const Selection& selection, QDate today)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    Query query(shared, QStringLiteral("first planned"));
    query.addLine(QStringLiteral("SELECT d.%1, d.%2, d.%3, min(d.%4) FROM %5 AS d WHERE d.%4 >= :TODAY ")
                      .arg(daily.member, daily.equipment, daily.kind, daily.date,
                           shared.quotedTable(QLatin1String(SchemaCatalog::kDaily))));
    addDailySelection(query, selection);
    query.addLine(QStringLiteral(" GROUP BY d.%1, d.%2, d.%3").arg(daily.member, daily.equipment, daily.kind));
    query.bindText(QStringLiteral("TODAY"), DateText::format(today));
    bindSelection(query, selection);
    QHash<InspectionKey, QDate> planned;
    query.forEachRowInPlace([&](const ResultRow& row) {
        if (const auto day = DateText::storedDay(row.value(3)))
            planned.insert(keyOf(row), *day);
    });
    return planned;
}

// Daily rows before the day with no result on their day. The engine tells where it can; the rule decides the rest.
QList<MissedInspection> missedInspections(DataModule& data, const Selection& selection, QDate today)
{
    Database& shared = data.standard1;
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    const QString dailyDate = QStringLiteral("d.") + daily.date;
    Query query(shared, QStringLiteral("missed inspections"));
    query.addLine(QStringLiteral("SELECT d.%1, d.%2, d.%3, d.%4, CASE WHEN %5 THEN CASE WHEN EXISTS (SELECT 1 FROM %6 "
                                 "AS r WHERE r.%7 = d.%1 AND r.%8 = d.%2 AND r.%9 = d.%3 AND %10) THEN 1 ELSE 0 END "
                                 "END FROM %11 AS d WHERE d.%4 < :TODAY ")
                      .arg(daily.member, daily.equipment, daily.kind, daily.date, shared.dateTextIsKnown(dailyDate),
                           shared.quotedTable(QLatin1String(SchemaCatalog::kResults)), results.member,
                           results.equipment, results.kind)
                      .arg(shared.sameDay(QStringLiteral("r.") + results.date, dailyDate),
                           shared.quotedTable(QLatin1String(SchemaCatalog::kDaily))));
    addDailySelection(query, selection);
    query.bindText(QStringLiteral("TODAY"), DateText::format(today));
    bindSelection(query, selection);
    RecordedResults recorded(data.Table3);
    QList<MissedInspection> missed;
    query.forEachRowInPlace([&](const ResultRow& row) {
        const auto day = DateText::storedDay(row.value(3));
        if (!day || *day >= today || row.text(1).isEmpty())
            return;
        const InspectionKey key = keyOf(row);
        const bool done =
            row.isNull(4) ? recorded.stateOf(key.member, key.equipment, key.kind, row.text(3)) == DailyRowState::Done
                          : row.integer(4) == 1;
        if (!done)
            missed << MissedInspection{key, *day, int(day->daysTo(today))};
    });
    std::stable_sort(missed.begin(), missed.end(), [](const MissedInspection& a, const MissedInspection& b) {
        return a.daysOverdue > b.daysOverdue;
    });
    return missed;
}

} // namespace

OverdueWork OverdueWork::read(DataModule& data, const Selection& selection, QDate today)
{
    Transaction snapshot(data.standard1, Database::Access::Read, Transaction::Unfinished::RollBack);
    OverdueWork work;
    const std::vector<ResponsibilityRow> rows = readResponsibilities(data.Query1, selection);
    const ResultsHistory history(data.Query2, data.Query4, selection, today);
    const QHash<InspectionKey, QDate> planned = firstPlanned(data.standard1, selection, today);
    std::optional<InspectionKey> previous;
    for (const ResponsibilityRow& row : rows) {
        const Responsibility responsibility = row.read();
        const InspectionKey key{responsibility.member, responsibility.equipment, responsibility.kind};
        // A kind without a positive frequency never falls due; a responsibility met twice is listed once.
        if (responsibility.frequencyDays <= 0 || key == previous)
            continue;
        previous = key;
        const ResultsHistory::Days days = history.of(key);
        OverdueResponsibility overdue{key, responsibility.frequencyDays, days.latest, {}, 0, {}};
        if (days.latest) {
            overdue.due = days.latest->addDays(responsibility.frequencyDays);
            if (*overdue.due >= today)
                continue;
            overdue.daysOverdue = int(overdue.due->daysTo(today));
        }
        if (const auto found = planned.constFind(key); found != planned.cend())
            overdue.planned = *found;
        work.responsibilities << overdue;
    }
    std::stable_sort(work.responsibilities.begin(), work.responsibilities.end(),
                     [](const OverdueResponsibility& a, const OverdueResponsibility& b) {
                         if (a.lastDone.has_value() != b.lastDone.has_value())
                             return !a.lastDone.has_value();
                         return a.daysOverdue > b.daysOverdue;
                     });
    work.missed = missedInspections(data, selection, today);
    snapshot.commit();
    return work;
}
