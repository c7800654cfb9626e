#pragma once

#include "DatabaseCheck.h"

#include <QDate>

class Database;

// What of the planning rules the shared database holds would trouble pre-scheduling or the inspectors, from a day
// on: rules that pre-scheduling cannot read (it stops on them); working days on which an inspector's planned hours
// exceed the hours the site gave them; daily rows not yet done that stand on days off. Planned hours are counted as
// levelling counts them (BookedDays): the results recorded that day, and the daily rows not yet done at each
// inspection's planned hours. A day off is reported by its rows, not as a full day as well. Days before the first
// day are history, and left aside.
namespace PlanningCheck {

// In the order run() gives them, each once, found something or not.
inline constexpr auto kUnreadable = "planning_rules.unreadable";
inline constexpr auto kOverCapacity = "Check_Capacity.exceeded";
inline constexpr auto kOnDaysOff = "Check_Daily.on_days_off";

// Runs inside the caller's read transaction. Throws DataError when a statement fails.
QList<DatabaseCheck::Finding> run(Database& shared, QDate from);

} // namespace PlanningCheck
