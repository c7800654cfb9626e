#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

// The shared settings of the planning rules as inspection-planner-admin set shows and changes them, in
// Check_Settings, so that every desktop plans alike: levelling on|off, holidays later|earlier, and days-off (the
// weekdays off where the calendar lists no day). Values are checked as pre-scheduling reads them (PlanningSetup).
namespace PlanningSettings {

struct Known
{
    const char* name;
    const char* values; // as the help shows them
    const char* defaultValue;
};

// The settings, in the order they are listed.
const QList<Known>& known();
// The names, as a message lists them.
QString namesAndValues();

// The value stored for what a command line gave: "ON" is "on", "sun, sat" is "sat,sun", "none" (no weekday off) is
// empty. Nothing, and the reason in problem, for a name that is no setting or a value it does not take.
std::optional<QString> storedValue(const QString& name, const QString& value, QString& problem);
// How a stored value is shown.
QString shown(const QString& stored);

struct Listed
{
    QString name;
    QString value; // as shown
    QString note;  // empty, or why the row is special: a default, a value pre-scheduling refuses, no known setting
};

// Each known setting, stored or by its default, then the rows that name no known setting. Throws DataError.
QList<Listed> list(Database& shared);

// Stores a setting in one transaction, in place of every row that names it (as pre-scheduling reads names, in any
// letter case and with blanks around). Returns the value shown before. Throws DataError, having changed nothing.
QString write(Database& shared, const QString& name, const QString& stored);

} // namespace PlanningSettings
