/*
 * Decides whether a day is a working day and searches day by day for the nearest one in either
 * direction. Both searches rest on isWorking().
 */
#include "WorkingCalendar.h"

WorkingCalendar::WorkingCalendar(const QList<Day>& days, QSet<int> weekdaysOff)
    : m_weekdaysOff(std::move(weekdaysOff))
{
    // When a date is listed twice, the later entry replaces the earlier.
    for (const Day& day : days)
        m_days.insert(day.date.toJulianDay(), day);
}

bool WorkingCalendar::isWorking(QDate day) const
{
    if (!isConfigured())
        return true;
    // A listed day overrides the weekday rule, so a Saturday listed as working is a working day.
    const auto listed = m_days.constFind(day.toJulianDay());
    if (listed != m_days.cend())
        return listed->working;
    return !m_weekdaysOff.contains(day.dayOfWeek());
}

QString WorkingCalendar::nameOf(QDate day) const
{
    return m_days.value(day.toJulianDay()).name;
}

std::optional<QDate> WorkingCalendar::nextWorking(QDate from, QDate last) const
{
    // Both ends are included; when from lies after last, nothing is found.
    for (QDate day = from; day <= last; day = day.addDays(1)) {
        if (isWorking(day))
            return day;
    }
    return std::nullopt;
}

std::optional<QDate> WorkingCalendar::previousWorking(QDate from, QDate first) const
{
    for (QDate day = from; day >= first; day = day.addDays(-1)) {
        if (isWorking(day))
            return day;
    }
    return std::nullopt;
}
