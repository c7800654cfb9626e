#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3;

// The date text through which dates travel between the window, the pre-schedule and the daily schedule:
// four-digit year, two-digit month and day, separated by "/" (Traditional Chinese (Taiwan) conventions); and the
// one rule by which a stored value counts as a calendar date, whatever tool wrote it.
namespace DateText {

// "yyyy/mm/dd" for a valid date; in UTF-8 for values bound straight to the engine.
QString format(QDate date);
QByteArray formatUtf8(QDate date);
// The same into ten characters at out, for codes built a character at a time.
inline constexpr int kTextLength = 10;
void writeText(QDate date, char* out);

// Reads a date text as the locale's short date parsing does: "yyyy/mm/dd" or with unpadded month and day.
// Returns nothing for text that is not a real calendar date ("2011/02/30", "abc").
std::optional<QDate> tryParse(const QString& text);

// As tryParse; throws DataError quoting the text when it is not a date.
QDate parse(const QString& text);

// What a stored value says about the calendar day, however other tools wrote it.
enum class StoredDay
{
    None,   // null, empty or blank: no date at all
    Day,    // a calendar day
    NotDay, // something else
};
struct StoredDate
{
    StoredDay kind = StoredDay::None;
    QDate day;
};

// The one rule for a stored date: a date value, or text that, trimmed, is year-month-day with "-" or "/" (four-digit
// year, one- or two-digit month and day), optionally followed by "T" or a space and a time of day
// ("H:MM[:SS[.fff]]", optionally "Z" or "+HH[:]MM"), naming a real calendar day. The time of day is ignored.
StoredDate readStored(const QVariant& value);
// The same for a value's text in UTF-8, as an engine hands it over; the common zero-padded ISO form is read
// without building a text first.
StoredDate readStored(QByteArrayView utf8);

// The calendar day of a stored value, when it has one.
std::optional<QDate> storedDay(const QVariant& value);

// A date in the Republic of China year (year 1 is 1912), as offices in Taiwan write it: trimmed, year, month and day
// separated by "/", "-" or "." with a year of one to three digits ("114/1/10"), or seven digits without separators
// ("1140110"), optionally followed by a time of day as readStored() allows it, naming a real calendar day.
std::optional<QDate> rocDay(const QString& text);

// A date as the government's office calendar writes it: trimmed, eight digits, year, month and day ("20250101"),
// naming a real calendar day.
std::optional<QDate> compactDay(const QString& text);

// The same rule inside SQLite's statements, registered on a connection as a function: the day of a stored value as
// zero-padded ISO text (yyyy-mm-dd), null when it holds no date. Statements that compare calendar days on SQLite use
// it, so that the engine and the program never disagree on what a date is.
inline constexpr auto kSqliteDayFunction = "planner_day";
void addSqliteFunctions(sqlite3* connection);

} // namespace DateText
