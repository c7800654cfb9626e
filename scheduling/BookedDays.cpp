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
    // In the order of the results' index by inspection, so that one inspection's hours are held at a time.
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    InspectionKey current;
    QList<double> hours;
    const auto finish = [&] {
        if (!hours.isEmpty() && !m_kindHours.contains(current.kind))
            m_medians.insert(current, milliHours(RecordedHours::median(hours)));
        hours.clear();
    };
    shared.forEachRow(QStringLiteral("SELECT %1, %2, %3, Results_Workh FROM %4 ORDER BY %1, %2, %3")
                          .arg(results.member, results.equipment, results.kind,
                               shared.quotedTable(QLatin1String(SchemaCatalog::kResults))),
                      {}, [&](const ResultRow& row) {
                          if (row.utf8(0) != current.member.toUtf8() || row.utf8(1) != current.equipment.toUtf8() ||
                              row.utf8(2) != current.kind.toUtf8()) {
                              finish();
                              current = keyOf(row);
                          }
                          if (!counts(current.member))
                              return;
                          if (const auto recorded = RecordedHours::in(row, 3))
                              hours << *recorded;
                      });
    finish();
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
                               shared.quotedTable(QLatin1String(SchemaCatalog::kDaily))),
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
