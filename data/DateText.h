#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The date text through which dates travel between the window, the pre-schedule and the daily schedule:
// four-digit year, two-digit month and day, separated by "/" (Traditional Chinese (Taiwan) conventions).
namespace DateText {

// "yyyy/mm/dd" for a valid date.
QString format(QDate date);

// Reads a date text as the locale's short date parsing does: "yyyy/mm/dd" or with unpadded month and day.
// Returns nothing for text that is not a real calendar date ("2011/02/30", "abc").
std::optional<QDate> tryParse(const QString& text);

// As tryParse; throws DataError quoting the text when it is not a date.
QDate parse(const QString& text);

} // namespace DateText
