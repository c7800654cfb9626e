/*
 * Reads a site's planning rules from four optional tables of the shared database into one
 * PlanningSetup, where a table that does not exist leaves its defaults. The settings are read
 * before the calendar because the weekdays off they may name go into the calendar's constructor. A
 * value that cannot be read throws through failOn, so the caller gets a whole setup or none.
 */
#include "PlanningSetup.h"

#include "DataError.h"
#include "Database.h"
#include "DateText.h"
#include "SchemaCatalog.h"

#include <QCoreApplication>

namespace {

// The order matters: weekdaysOf returns the position plus one, so mon is 1 and sun is 7, as QDate
// numbers weekdays.
const QStringList kWeekdays{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
                            QStringLiteral("fri"), QStringLiteral("sat"), QStringLiteral("sun")};

[[noreturn]] void failOn(const char* table, const QString& row, const QString& problem)
{
    throw DataError(QCoreApplication::translate("PlanningSetup", "The planning rules cannot be read: %1, %2: %3")
                        .arg(QLatin1String(table), row, problem));
}

// Selects the fields in the catalog's order, which the column numbers in the callers rely on. No
// order of rows is asked for, so of two rows for one setting, member or kind the one handed over
// last wins.
void forEachRow(Database& shared, const char* table, const std::function<void(const ResultRow&)>& row)
{
    QStringList fields;
    for (const auto& field : SchemaCatalog::table(table).fields)
        fields << shared.quotedField(QLatin1String(table), field.name);
    shared.forEachRow(
        QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), shared.quotedTable(table)), {}, row);
}

MilliHours hoursIn(const ResultRow& row, int column, const char* table)
{
    bool ok = false;
    const double hours = row.value(column).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hours) || hours < 0) {
        failOn(table, row.text(0),
               QCoreApplication::translate("PlanningSetup", "\"%1\" is not a number of hours").arg(row.text(column)));
    }
    return milliHours(hours);
}

} // namespace

// "sat, Sun" gives 6 and 7. An empty text gives an empty set, which means no weekday off and
// differs from the nothing returned for an unknown name.
std::optional<QSet<int>> PlanningSetup::weekdaysOf(const QString& text)
{
    QSet<int> days;
    for (const QString& name : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype index = kWeekdays.indexOf(name.trimmed().toLower());
        if (index < 0)
            return std::nullopt;
        days.insert(int(index) + 1);
    }
    return days;
}

PlanningSetup PlanningSetup::read(Database& shared)
{
    using namespace SchemaCatalog;
    PlanningSetup setup;
    QSet<int> daysOff = WorkingCalendar::defaultDaysOff();
    if (shared.hasTable(QLatin1String(kSettings))) {
        forEachRow(shared, kSettings, [&](const ResultRow& row) {
            const QString name = row.text(0).trimmed().toLower();
            const QString value = row.text(1).trimmed().toLower();
            // Does not return, since failOn throws; the branches below rely on that when they go
            // on to use the value, as with *days.
            const auto unknown = [&](const char* expected) {
                failOn(kSettings, name,
                       QCoreApplication::translate("PlanningSetup", "\"%1\" is not one of %2")
                           .arg(row.text(1), QLatin1String(expected)));
            };
            // A setting whose name matches none of the branches is passed over without an error.
            if (name == QLatin1String(kLevelling)) {
                if (value != QLatin1String("on") && value != QLatin1String("off"))
                    unknown("on, off");
                setup.levelling = value == QLatin1String("on");
            } else if (name == QLatin1String(kHolidays)) {
                if (value != QLatin1String("later") && value != QLatin1String("earlier"))
                    unknown("later, earlier");
                setup.holidays = value == QLatin1String("earlier") ? PlacementRules::Holidays::Earlier
                                                                   : PlacementRules::Holidays::Later;
            } else if (name == QLatin1String(kDaysOff)) {
                const auto days = weekdaysOf(value);
                if (!days)
                    unknown("mon, tue, wed, thu, fri, sat, sun");
                daysOff = *days;
            }
        });
    }
    if (shared.hasTable(QLatin1String(kCalendar))) {
        QList<WorkingCalendar::Day> days;
        forEachRow(shared, kCalendar, [&](const ResultRow& row) {
            const auto day = DateText::storedDay(row.value(0));
            if (!day) {
                failOn(kCalendar, row.text(0),
                       QCoreApplication::translate("PlanningSetup", "\"%1\" is not a date").arg(row.text(0)));
            }
            days << WorkingCalendar::Day{*day, row.integer(1) != 0, row.text(2)};
        });
        // Without calendar rows the default calendar stays and daysOff is not used.
        if (!days.isEmpty())
            setup.calendar = WorkingCalendar(days, daysOff);
    }
    if (shared.hasTable(QLatin1String(kCapacity))) {
        forEachRow(shared, kCapacity,
                   [&](const ResultRow& row) { setup.capacities.insert(row.text(0), hoursIn(row, 1, kCapacity)); });
    }
    if (shared.hasTable(QLatin1String(kKindHours))) {
        forEachRow(shared, kKindHours,
                   [&](const ResultRow& row) { setup.kindHours.insert(row.text(0), hoursIn(row, 1, kKindHours)); });
    }
    return setup;
}
