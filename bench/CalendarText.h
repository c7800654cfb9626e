#pragma once

#include <string>
#include <string_view>

// Calendar days as Julian day numbers (the numbers of QDate::toJulianDay), and the date texts the planner reads
// and writes. Hand-written because the limits read every result date and must stay cheap per row.
namespace CalendarText {

enum class Reading
{
    Date,
    NoDate,   // empty or blank text
    NotADate, // anything else that is not a stored date
};

struct ReadDate
{
    Reading reading = Reading::NoDate;
    int julianDay = 0; // when reading is Date
};

// Reads a stored date: trimmed of white space, "YYYY-M-D" or "YYYY/M/D" (one or two digits for month and day),
// optionally followed by "T" or a space and a time "H:MM[:SS[.fff]]" with an optional "Z" or "+HH[:]MM" / "-HH[:]MM".
// The time is only checked for its form: the calendar day is the date part as written.
ReadDate read(std::string_view text);

// "YYYY/MM/DD", zero-padded: the text written into the pre-schedule and the daily schedule.
constexpr std::size_t kSlashedLength = 10;
void writeSlashed(int julianDay, char* out);
std::string slashed(int julianDay);

} // namespace CalendarText
