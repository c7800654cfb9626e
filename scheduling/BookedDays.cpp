#include "BookedDays.h"

#include "Database.h"
#include "DateText.h"
#include "Query.h"
#include "RecordedHours.h"
#include "SchemaCatalog.h"

namespace {

InspectionKey keyOf(const ResultRow& row)
{
    return {row.text(0), row.text(1), row.text(2)};
}

} // namespace

BookedDays::BookedDays(Database& shared, const PlanningSetup& setup, QDate from, QDate to)
    : m_kindHours(setup.kindHours)
{
    for (auto capacity = setup.capacities.cbegin(); capacity != setup.capacities.cend(); ++capacity)
        m_loads.setCapacity(capacity.key(), capacity.value());
    readMedians(shared);
    readRecorded(shared, from, to);
    readPlanned(shared, from, to);
}

MilliHours BookedDays::plannedHours(const InspectionKey& key) const
{
    if (const auto kind = m_kindHours.constFind(key.kind); kind != m_kindHours.cend())
        return *kind;
    return m_medians.value(key, kDefaultHours);
}

void BookedDays::readMedians(Database& shared)
{
    // The results read in their stored order, which is faster than through an index when most are read; only the
    // hours of inspections that may need them are held.
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    QHash<InspectionKey, QList<double>> hours;
    shared.forEachRow(QStringLiteral("SELECT %1, %2, %3, Results_Workh FROM %4")
                          .arg(results.member, results.equipment, results.kind,
                               shared.wholeTable(QLatin1String(SchemaCatalog::kResults))),
                      {}, [&](const ResultRow& row) {
                          if (!counts(row.text(0)) || m_kindHours.contains(row.text(2)))
                              return;
                          if (const auto recorded = RecordedHours::in(row, 3))
                              hours[keyOf(row)] << *recorded;
                      });
    for (auto inspection = hours.begin(); inspection != hours.end(); ++inspection)
        m_medians.insert(inspection.key(), milliHours(RecordedHours::median(inspection.value())));
}

void BookedDays::readRecorded(Database& shared, QDate from, QDate to)
{
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    Query recorded(shared, QStringLiteral("recorded hours"));
    recorded.addLine(QStringLiteral("SELECT %1, %2, %3, %4, Results_Workh FROM %5 WHERE %6")
                         .arg(results.member, results.equipment, results.kind, shared.dayOf(results.date),
                              shared.quotedTable(QLatin1String(SchemaCatalog::kResults)),
                              shared.dayOnOrAfter(results.date, QStringLiteral(":FROM_DAY"))));
    recorded.bindDate(QStringLiteral("FROM_DAY"), from);
    recorded.forEachRowInPlace([&](const ResultRow& row) {
        const auto day = DateText::storedDay(row.value(3));
        if (!day || *day > to || !counts(row.text(0)))
            return;
        const InspectionKey key = keyOf(row);
        m_done[key].insert(day->toJulianDay());
        m_loads.book(key.member, *day, milliHours(RecordedHours::in(row, 4).value_or(0)));
    });
}

void BookedDays::readPlanned(Database& shared, QDate from, QDate to)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    shared.forEachRow(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %4 >= ? AND %4 <= ?")
                          .arg(daily.member, daily.equipment, daily.kind, daily.date,
                               shared.wholeTable(QLatin1String(SchemaCatalog::kDaily))),
                      {DateText::format(from), DateText::format(to)}, [&](const ResultRow& row) {
                          if (!counts(row.text(0)))
                              return;
                          const auto day = DateText::storedDay(row.value(3));
                          if (!day)
                              return;
                          const InspectionKey key = keyOf(row);
                          const qint64 julian = day->toJulianDay();
                          if (m_done.value(key).contains(julian))
                              return;
                          m_plannedDays[key].insert(julian);
                          m_loads.book(key.member, *day, plannedHours(key));
                      });
}
