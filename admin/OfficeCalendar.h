#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The working calendar as the government publishes it for its offices (open data, one file a year): columns
// 西元日期 (the day, yyyymmdd), 星期 (the weekday), 是否放假 (2 a day off, 0 a working day, make-up working
// Saturdays included) and 備註 (the day's name, often empty). It imports into Check_Calendar as it is published.
namespace OfficeCalendar {

inline constexpr auto kDate = u"西元日期";
inline constexpr auto kWeekday = u"星期";
inline constexpr auto kDayOff = u"是否放假";
inline constexpr auto kNote = u"備註";

enum class Column
{
    Date,    // Calendar_DATE
    Weekday, // follows from the date: left out
    DayOff,  // Calendar_WORKING, the other way round
    Note,    // Calendar_NAME
    Other,   // no column of the office's file
};

// What a column of a file is, by its name in the first row (surrounding blanks aside).
Column columnOf(const QString& name);
// Whether a file's first row is the office's: it names 西元日期.
bool isOfficeHeader(const QStringList& names);

// Whether a 是否放假 value says a working day (0) or a day off (2); nothing for any other value.
std::optional<bool> workingOf(const QString& dayOff);

} // namespace OfficeCalendar
