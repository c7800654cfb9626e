/*
 * Adds up the hours booked per inspector and day by reading the results twice and the daily
 * schedule once, all within the constructor. Each row is turned into a byte key of member,
 * equipment and kind, and the key into a number that indexes m_inspections; rows of members
 * without a capacity drop out there. The order of the three reads matters: medians settle the
 * planned hours, recorded results book their hours and mark days done, and only then can planned
 * rows be booked. Afterwards the lookups read what was gathered, without touching the database.
 */
#include "BookedDays.h"

#include "Database.h"
#include "DateText.h"
#include "Query.h"
#include "RecordedHours.h"
#include "ResultRow.h"
#include "SchemaCatalog.h"

#include <algorithm>
#include <cstdint>

namespace {

// Only text that reads as a calendar day counts; for anything else the callers pass the row over.
std::optional<QDate> dayIn(const ResultRow& row, int column)
{
    const DateText::StoredDate stored = DateText::readStored(row.utf8(column));
    if (stored.kind != DateText::StoredDay::Day)
        return std::nullopt;
    return stored.day;
}

} // namespace

// m_kindHours refers to the setup's own hash, which plannedHours still reads later, so the setup
// must outlive this object.
BookedDays::BookedDays(Database& shared, const PlanningSetup& setup, QDate from, QDate to)
    : m_kindHours(setup.kindHours)
    , m_loads(from, to)
{
    for (auto capacity = setup.capacities.cbegin(); capacity != setup.capacities.cend(); ++capacity) {
        m_loads.setCapacity(capacity.key(), capacity.value());
        std::string member;
        KeyNumbers::appendText(member, capacity.key().toUtf8());
        // Numbers run from 0, so one equal to the present size means a member not met before, and
        // its pointer lands at the index of its number. A repeated member gets its earlier number
        // and adds no pointer.
        if (m_members.add(member) == std::int64_t(m_inspectors.size()))
            m_inspectors.push_back(m_loads.inspector(capacity.key()));
    }
    for (auto kind = setup.kindHours.cbegin(); kind != setup.kindHours.cend(); ++kind) {
        std::string bytes;
        KeyNumbers::appendText(bytes, kind.key().toUtf8());
        m_kindsWithHours.add(bytes);
    }
    readMedians(shared);
    readRecorded(shared, from, to);
    readPlanned(shared, from, to);
}

// Finds the row's inspection or creates it on first sight, for members with a capacity only.
// Columns 0 to 2 must be member, equipment and kind in that order.
std::int64_t BookedDays::inspectionNumberOf(const ResultRow& row)
{
    m_key.clear();
    KeyNumbers::appendText(m_key, row.utf8(0));
    // The member's part is built as the constructor built the entries of m_members, so this prefix
    // alone can be looked up there.
    const std::size_t memberBytes = m_key.size();
    KeyNumbers::appendText(m_key, row.utf8(1));
    KeyNumbers::appendText(m_key, row.utf8(2));
    // Rows of one inspection often come together.
    if (m_key == m_lastKey)
        return m_last;
    m_lastKey = m_key;
    // A miss leaves kNone in m_last. If the member then proves to have no capacity, that answer
    // stays remembered, and the following rows with the same key return early.
    m_last = m_inspectionKeys.find(m_key);
    if (m_last != KeyNumbers::kNone)
        return m_last;
    const std::int64_t member = m_members.find(std::string_view(m_key).substr(0, memberBytes));
    if (member == KeyNumbers::kNone)
        return KeyNumbers::kNone;
    Inspection inspection{.inspector = m_inspectors[size_t(member)]};
    // The text of the kind is made only here, once per new inspection. Without hours set for the
    // kind, the default stands until readMedians replaces it.
    if (const auto kind = m_kindHours.constFind(row.text(2)); kind != m_kindHours.cend())
        inspection.hours = *kind;
    // The key and the inspection are added together, which keeps the number equal to the index in
    // m_inspections.
    m_last = m_inspectionKeys.add(m_key);
    m_inspections.push_back(std::move(inspection));
    return m_last;
}

// The pointer leads into a vector that grows as inspections are added, so it must not be held past
// the next row.
BookedDays::Inspection* BookedDays::inspectionOf(const ResultRow& row)
{
    const std::int64_t number = inspectionNumberOf(row);
    return number == KeyNumbers::kNone ? nullptr : &m_inspections[size_t(number)];
}

const BookedDays::Inspection* BookedDays::find(const InspectionKey& key) const
{
    const std::int64_t number = m_inspectionKeys.find(keyBytes(key));
    return number == KeyNumbers::kNone ? nullptr : &m_inspections[number];
}

// The kind's hours are tried first because they also answer for inspections not kept here, such as
// those of members without a capacity. Failing that, the inspection's median or default applies.
MilliHours BookedDays::plannedHours(const InspectionKey& key) const
{
    if (const auto kind = m_kindHours.constFind(key.kind); kind != m_kindHours.cend())
        return *kind;
    const Inspection* inspection = find(key);
    return inspection ? inspection->hours : kDefaultHours;
}

QList<qint64> BookedDays::plannedDays(const InspectionKey& key) const
{
    const Inspection* inspection = find(key);
    return inspection ? inspection->planned : QList<qint64>();
}

void BookedDays::readMedians(Database& shared)
{
    // The results read in their stored order, which is faster than through an index when most are read; only the
    // hours of inspections that may need them are held, gathered first and then taken inspection by inspection.
    std::vector<std::pair<std::int64_t, double>> recorded; // the inspection's number, the hours
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    shared.forEachRow(QStringLiteral("SELECT %1, %2, %3, Results_Workh FROM %4")
                          .arg(results.member, results.equipment, results.kind,
                               shared.wholeTable(QLatin1String(SchemaCatalog::kResults))),
                      {}, [&](const ResultRow& row) {
                          // Results of kinds whose hours are set give no median: they are passed over before
                          // their inspection is looked up.
                          m_key.clear();
                          KeyNumbers::appendText(m_key, row.utf8(2));
                          if (m_kindsWithHours.find(m_key) != KeyNumbers::kNone)
                              return;
                          const std::int64_t number = inspectionNumberOf(row);
                          if (number == KeyNumbers::kNone)
                              return;
                          // An inspection whose results yield no hours adds nothing to the list
                          // and so keeps kDefaultHours.
                          if (const auto hours = RecordedHours::in(row, 3))
                              recorded.emplace_back(number, *hours);
                      });
    // Sorting pairs orders them by inspection and then by hours: (0, 2), (1, 3), (0, 1) becomes
    // (0, 1), (0, 2), (1, 3). Each inspection is thus one run, already ascending as the median
    // needs. A run of 1, 2 and 4 hours gives 2000.
    std::sort(recorded.begin(), recorded.end());
    std::vector<double> hours;
    for (auto first = recorded.cbegin(); first != recorded.cend();) {
        const auto last = std::find_if(first, recorded.cend(),
                                       [number = first->first](const auto& one) { return one.first != number; });
        hours.clear();
        for (auto one = first; one != last; ++one)
            hours.push_back(one->second);
        m_inspections[size_t(first->first)].hours =
            milliHours(RecordedHours::medianOfAscending(hours.data(), qsizetype(hours.size())));
        first = last;
    }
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
        const auto day = dayIn(row, 3);
        // The query bounds the days from below only; the end of the span is enforced here.
        if (!day || *day > to)
            return;
        Inspection* inspection = inspectionOf(row);
        if (!inspection)
            return;
        // The day is marked done even when the result holds no usable hours and books 0 below, so
        // that readPlanned does not book the same inspection's planned hours on it.
        inspection->done.insert(day->toJulianDay());
        inspection->inspector->book(*day, milliHours(RecordedHours::in(row, 4).value_or(0)));
    });
}

void BookedDays::readPlanned(Database& shared, QDate from, QDate to)
{
    // The rows are gathered first and then taken inspection by inspection: in the table's order each row would
    // reach for another inspection's days.
    std::vector<std::pair<std::int64_t, qint64>> planned; // the inspection's number, the Julian day
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    // The dates are compared as stored text, which sorts in date order in the form
    // DateText::format gives.
    shared.forEachRow(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %4 >= ? AND %4 <= ?")
                          .arg(daily.member, daily.equipment, daily.kind, daily.date,
                               shared.wholeTable(QLatin1String(SchemaCatalog::kDaily))),
                      {DateText::format(from), DateText::format(to)}, [&](const ResultRow& row) {
                          const std::int64_t number = inspectionNumberOf(row);
                          if (number == KeyNumbers::kNone)
                              return;
                          if (const auto day = dayIn(row, 3))
                              planned.emplace_back(number, day->toJulianDay());
                      });
    // Days come out ascending within an inspection, so duplicates are neighbours and comparing
    // with the last planned day is enough to catch them.
    std::sort(planned.begin(), planned.end());
    for (const auto& [number, julian] : planned) {
        Inspection& inspection = m_inspections[size_t(number)];
        // The result has already booked this day; booking the planned hours as well would count
        // the work twice.
        if (inspection.done.contains(julian))
            continue;
        // A day planned twice books its hours twice, and counts once as a day it stands on.
        if (inspection.planned.isEmpty() || inspection.planned.last() != julian)
            inspection.planned << julian;
        // Outside the test above on purpose: two rows on one day at 1500 each book 3000.
        inspection.inspector->book(QDate::fromJulianDay(julian), inspection.hours);
    }
}
