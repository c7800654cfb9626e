/*
 * Reads the planning rules once, then holds the booked hours and the daily rows against that one
 * setup. When the rules cannot be read, the failure itself becomes a finding and the other two
 * checks are skipped with a count of zero. Each check passes what it finds to note() in the order
 * it should be shown, since just the first few are kept as examples.
 */
#include "PlanningCheck.h"

#include "BookedDays.h"
#include "Database.h"
#include "DateText.h"
#include "PlanningSetup.h"
#include "SchemaCatalog.h"

#include <algorithm>

namespace {

using DatabaseCheck::Example;
using DatabaseCheck::Finding;

// As far as a daily row may be dated.
const QDate kLastDay(9999, 12, 31);

// The count goes on after the examples are full: with kMaxExamples at 5, a seventh call leaves a
// count of 7 and five examples.
void note(Finding& finding, Example example)
{
    ++finding.count;
    if (finding.examples.size() < DatabaseCheck::kMaxExamples)
        finding.examples << std::move(example);
}

// Why a day is off: its name in the calendar, else its weekday.
QString whyOff(const WorkingCalendar& calendar, QDate day)
{
    const QString name = calendar.nameOf(day);
    return name.isEmpty() ? QLocale::c().dayName(day.dayOfWeek()) : name;
}

void overCapacity(Database& shared, const PlanningSetup& setup, QDate from, Finding& finding)
{
    // Without capacities there is no limit to exceed, so the bookings are not even read.
    if (setup.capacities.isEmpty())
        return;
    struct Day
    {
        QDate day;
        QString member;
        MilliHours booked;
        MilliHours capacity;
    };
    // Gathered first and noted after sorting, because note() keeps whichever rows come first.
    QList<Day> over;
    BookedDays booked(shared, setup, from, kLastDay);
    booked.loads().forEachBooked([&](const QString& member, QDate day, MilliHours hours) {
        const MilliHours capacity = setup.capacities.value(member);
        // A day filled exactly to capacity passes. Days off are left out here, as onDaysOff()
        // reports their rows.
        if (hours > capacity && setup.calendar.isWorking(day))
            over << Day{day, member, hours, capacity};
    });
    // By day, then member, so the examples are the earliest overfull days whatever order the
    // bookings arrive in.
    std::sort(over.begin(), over.end(),
              [](const Day& a, const Day& b) { return std::tie(a.day, a.member) < std::tie(b.day, b.member); });
    for (const Day& day : over) {
        note(finding, {{QStringLiteral("member"), day.member},
                       {QStringLiteral("date"), DateText::format(day.day)},
                       {QStringLiteral("planned_hours"), hoursOf(day.booked)},
                       {QStringLiteral("capacity"), hoursOf(day.capacity)}});
    }
}

void onDaysOff(Database& shared, const PlanningSetup& setup, QDate from, Finding& finding)
{
    // Without a configured calendar no row is reported as standing on a day off.
    if (!setup.calendar.isConfigured())
        return;
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    const QString dailyTable = QLatin1String(SchemaCatalog::kDaily);
    const QString resultsTable = QLatin1String(SchemaCatalog::kResults);
    const auto d = [&](const QString& field) {
        return QStringLiteral("d.") + shared.quotedField(dailyTable, field);
    };
    const auto r = [&](const QString& field) {
        return QStringLiteral("r.") + shared.quotedField(resultsTable, field);
    };
    // Rows a result records as done are history, whatever the day.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 AS d WHERE %4 >= ? AND NOT EXISTS (SELECT 1 FROM %6 AS r "
                       "WHERE %7 = %1 AND %8 = %2 AND %9 = %3 AND %10) ORDER BY %4, %1, %2, %3")
            .arg(d(daily.member), d(daily.equipment), d(daily.kind), d(daily.date), shared.quotedTable(dailyTable),
                 shared.quotedTable(resultsTable), r(results.member), r(results.equipment), r(results.kind))
            .arg(shared.sameDay(r(results.date), d(daily.date)));
    // The query narrows the rows to those from the first day on without a matching result; whether
    // a day is off is asked of the calendar here, row by row.
    shared.forEachRow(sql, {DateText::format(from)}, [&](const ResultRow& row) {
        const auto day = DateText::storedDay(row.value(3));
        // A date that cannot be read has no place in the calendar, so its row is passed over.
        if (!day || setup.calendar.isWorking(*day))
            return;
        Example example;
        // Names and values are paired by position: the SELECT must keep its four columns in the
        // order of the daily entry's list(), with the date at index 3.
        for (int i = 0; i < 4; ++i)
            example << std::pair{SchemaCatalog::entryOf(SchemaCatalog::kDaily).list().at(i), row.value(i)};
        example << std::pair{QStringLiteral("day_off"), whyOff(setup.calendar, *day)};
        note(finding, std::move(example));
    });
}

} // namespace

namespace PlanningCheck {

QList<Finding> run(Database& shared, QDate from)
{
    const QString since = DateText::format(from);
    Finding unreadable{QLatin1String(kUnreadable),
                       QStringLiteral("planning rules that pre-scheduling cannot read, and stops on (the first)"),
                       0,
                       {}};
    Finding overCapacityDays{QLatin1String(kOverCapacity),
                             QStringLiteral("working days, from %1, on which an inspector's planned hours exceed "
                                            "their hours per day")
                                 .arg(since),
                             0,
                             {}};
    Finding daysOff{QLatin1String(kOnDaysOff),
                    QStringLiteral("daily rows dated from %1, not yet done, on days off").arg(since),
                    0,
                    {}};
    // Stays empty when read() throws, which is what skips both checks below.
    std::optional<PlanningSetup> setup;
    // Just the reading is guarded: a DataError from the checks' own statements goes on to the
    // caller instead of being counted as an unreadable rule.
    try {
        setup = PlanningSetup::read(shared);
    } catch (const DataError& error) {
        note(unreadable, {{QStringLiteral("problem"), error.message()}});
    }
    if (setup) {
        overCapacity(shared, *setup, from, overCapacityDays);
        onDaysOff(shared, *setup, from, daysOff);
    }
    return {unreadable, overCapacityDays, daysOff};
}

} // namespace PlanningCheck
