/*
 * Reads stored date texts into Julian day numbers and writes day numbers back as slashed text.
 * read() trims the text, walks it with a cursor and lets julianDay() reject dates that do not
 * exist; writeSlashed() goes the other way through civil(). Both conversions count in years that
 * begin on 1 March, so that the leap day comes last and does not shift the months before it.
 */
#include "CalendarText.h"

#include <optional>

namespace CalendarText {

namespace {

// The Julian day number of 1970-01-01, which links counts from that day to QDate's numbers.
constexpr int kUnixEpochJulianDay = 2440588;

bool isLeap(int year)
{
    // So 2000 and 2024 are leap years and 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must be 1 to 12; julianDay() tests that before it calls
    // here.
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A cursor over the trimmed text; each take* consumes on success only.
class Cursor
{
public:
    explicit Cursor(std::string_view text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_at == m_text.size(); }
    bool take(char c)
    {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    // Between least and most digits; the value read.
    std::optional<int> takeNumber(std::size_t least, std::size_t most)
    {
        int value = 0;
        std::size_t count = 0;
        // Digits beyond most stay unread: of "123" with most at 2, the value is 12 and the "3" is
        // left for the next take to refuse.
        while (count < most && !atEnd() && isDigit(m_text[m_at])) {
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
            ++count;
        }
        if (count < least)
            return std::nullopt;
        return value;
    }
    bool takeDigits(std::size_t least, std::size_t most) { return takeNumber(least, most).has_value(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// "H:MM[:SS[.fff]]" then "Z" or "+HH[:]MM" / "-HH[:]MM", to the end of the text.
bool isTimeToEnd(Cursor& cursor)
{
    if (!cursor.takeDigits(1, 2) || !cursor.take(':') || !cursor.takeDigits(2, 2))
        return false;
    if (cursor.take(':')) {
        if (!cursor.takeDigits(2, 2))
            return false;
        // The fraction is optional, but a dot must have at least one digit after it.
        if (cursor.take('.') && !cursor.takeDigits(1, 9))
            return false;
    }
    if (cursor.take('Z'))
        return cursor.atEnd();
    if (cursor.take('+') || cursor.take('-')) {
        if (!cursor.takeDigits(2, 2))
            return false;
        // The result is ignored because the colon is optional: "+0200" and "+02:00" both pass.
        cursor.take(':');
        if (!cursor.takeDigits(2, 2))
            return false;
    }
    return cursor.atEnd();
}

struct Civil
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The day of a real calendar date with a year from 1 to 9999; nothing otherwise.
std::optional<int> julianDay(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    // Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
    const int y = year - (month <= 2 ? 1 : 0);
    // For 2024-03-01, era is 5, yearOfEra 24, dayOfYear 0 and dayOfEra 8766. Then 730485 + 8766 -
    // 719468 is 19783 days since 1970, and the result is 2460371.
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // Months count from March as 0, and (153 * month + 2) / 5 is the number of days before the
    // month: 31 for April, 61 for May.
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + kUnixEpochJulianDay;
}

// Undoes julianDay(): 2460371 gives z 739251, era 5, dayOfEra 8766, yearOfEra 24 and dayOfYear 0,
// which is 2024-03-01.
Civil civil(int julianDay)
{
    const int z = julianDay - kUnixEpochJulianDay + 719468;
    // Integer division rounds towards zero, so a negative z is lowered first to land in the era
    // below.
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    Civil date;
    date.day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    date.month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

} // namespace

ReadDate read(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {Reading::NoDate, 0};

    const ReadDate notADate{Reading::NotADate, 0};
    Cursor cursor(text);
    const auto year = cursor.takeNumber(4, 4);
    if (!year)
        return notADate;
    // The separator found here must also stand between month and day, so "2024-3/1" is not a date.
    const char separator = cursor.take('-') ? '-' : cursor.take('/') ? '/' : '\0';
    if (!separator)
        return notADate;
    const auto month = cursor.takeNumber(1, 2);
    if (!month || !cursor.take(separator))
        return notADate;
    const auto day = cursor.takeNumber(1, 2);
    if (!day)
        return notADate;
    if (!cursor.atEnd() && !((cursor.take('T') || cursor.take(' ')) && isTimeToEnd(cursor)))
        return notADate;
    const auto julian = julianDay(*year, *month, *day);
    if (!julian)
        return notADate;
    return {Reading::Date, *julian};
}

// out needs room for kSlashedLength characters, and no terminating zero is written. The year must
// fit in four digits.
void writeSlashed(int julianDay, char* out)
{
    const Civil date = civil(julianDay);
    const auto put = [&out](int value, int digits) {
        // Filling from the right pads with zeros: 3 in two places becomes "03".
        for (int i = digits - 1; i >= 0; --i) {
            out[i] = char('0' + value % 10);
            value /= 10;
        }
        out += digits;
    };
    put(date.year, 4);
    *out++ = '/';
    put(date.month, 2);
    *out++ = '/';
    put(date.day, 2);
}

std::string slashed(int julianDay)
{
    std::string text(kSlashedLength, '\0');
    writeSlashed(julianDay, text.data());
    return text;
}

} // namespace CalendarText
