/*
 * Compares trimmed header names and values exactly with the office's own spellings; what matches
 * none comes back as Other or nullopt, which leaves it to the caller to decide.
 */
#include "OfficeCalendar.h"

#include <QStringList>

namespace OfficeCalendar {

Column columnOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed == QStringView(kDate))
        return Column::Date;
    if (trimmed == QStringView(kWeekday))
        return Column::Weekday;
    if (trimmed == QStringView(kDayOff))
        return Column::DayOff;
    if (trimmed == QStringView(kNote))
        return Column::Note;
    return Column::Other;
}

bool isOfficeHeader(const QStringList& names)
{
    for (const auto& name : names) {
        if (columnOf(name) == Column::Date)
            return true;
    }
    return false;
}

std::optional<bool> workingOf(const QString& dayOff)
{
    // " 2 " reads as a day off, while "1", "02" or an empty value gives nullopt.
    const QString trimmed = dayOff.trimmed();
    if (trimmed == QLatin1String("0"))
        return true;
    if (trimmed == QLatin1String("2"))
        return false;
    return std::nullopt;
}

} // namespace OfficeCalendar
