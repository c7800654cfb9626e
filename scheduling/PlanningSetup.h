#pragma once

#include "DatePlacement.h"
#include "InspectorLoads.h"
#include "WorkingCalendar.h"

#include <QHash>
#include <QString>

class Database;

// What a site configured for planning, read from the shared database: the working calendar and the direction a date
// on a non-working day moves, whether levelling is on, each inspector's hours on a working day and each kind's
// planned hours. A shared database without these tables, or with them empty, configures nothing, and runs place the
// dates they placed before any of it existed.
struct PlanningSetup
{
    // The shared settings, by the names inspection-planner-admin set writes.
    static constexpr auto kLevelling = "levelling"; // on | off (default)
    static constexpr auto kHolidays = "holidays";   // later (default) | earlier
    static constexpr auto kDaysOff = "days-off";    // weekdays off where the calendar lists no day: "sat,sun"

    WorkingCalendar calendar;
    PlacementRules::Holidays holidays = PlacementRules::Holidays::Later;
    bool levelling = false;
    QHash<QString, MilliHours> capacities; // by member
    QHash<QString, MilliHours> kindHours;  // by kind

    bool levels() const { return levelling && !capacities.isEmpty(); }

    // Throws DataError naming the table, the row and the value when a stored value cannot be read: a day that is no
    // date, hours that are no number or negative, a setting with a value it does not know.
    static PlanningSetup read(Database& shared);

    // The weekdays a "days-off" text names ("sat,sun", "sun"); nothing when it names something else.
    static std::optional<QSet<int>> weekdaysOf(const QString& text);
};
