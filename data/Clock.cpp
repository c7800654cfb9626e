/*
 * Keeps one process-wide optional date, which setToday() replaces and today() prefers to the
 * system date.
 */
#include "Clock.h"

namespace {
std::optional<QDate>& fixedToday()
{
    static std::optional<QDate> date;
    return date;
}
} // namespace

QDate Clock::today()
{
    return fixedToday().value_or(QDate::currentDate());
}

void Clock::setToday(std::optional<QDate> date)
{
    fixedToday() = date;
}
