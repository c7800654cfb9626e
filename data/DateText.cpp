/*
 * Turns date text and stored values into calendar days and back. Separated dates are trimmed and
 * handed to readDay with a DayForm, which walks the text with readDigits over one shared position;
 * the digit-only forms split a single number instead. Both routes end in validDate, which refuses
 * days that do not exist. readStored also tells an absent date from a value that is not a date,
 * and the SQLite function calls that same reader, so statements and C++ judge a value alike.
 */
#include "DateText.h"

#include "DataError.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// Added to a Republic of China year to get the Gregorian one: 114 + 1911 = 2025.
constexpr int kRocYearOffset = 1911;

// Reads digits at position; returns how many were read (up to maxDigits) and their value.
int readDigits(QStringView text, qsizetype& position, int maxDigits, int& value)
{
    int count = 0;
    value = 0;
    // isDigit() also accepts digits of other scripts, whose code minus u'0' is not their value,
    // hence the ASCII limit. Callers ask for at most nine digits, so the value fits an int.
    while (position < text.size() && count < maxDigits && text[position].isDigit() && text[position].unicode() < 128) {
        value = value * 10 + (text[position].unicode() - u'0');
        ++position;
        ++count;
    }
    return count;
}

// "H:MM[:SS[.fff]]" then an optional "Z" or "+HH[:]MM", to the end of the text.
bool isTimeOfDay(QStringView text, qsizetype position)
{
    int value = 0;
    const int hourDigits = readDigits(text, position, 2, value);
    if (hourDigits == 0 || value > 24 || position >= text.size() || text[position] != u':')
        return false;
    ++position;
    if (readDigits(text, position, 2, value) != 2 || value > 59)
        return false;
    if (position < text.size() && text[position] == u':') {
        ++position;
        // Second 60 is let through, as a leap second is written.
        if (readDigits(text, position, 2, value) != 2 || value > 60)
            return false;
        if (position < text.size() && text[position] == u'.') {
            ++position;
            // A tenth fraction digit stays unread and then fails the checks for a zone or the end
            // of the text.
            if (readDigits(text, position, 9, value) == 0)
                return false;
        }
    }
    if (position == text.size())
        return true;
    if (text[position] == u'Z')
        return position + 1 == text.size();
    if (text[position] != u'+' && text[position] != u'-')
        return false;
    ++position;
    if (readDigits(text, position, 2, value) != 2)
        return false;
    // The colon is optional, so "+08:00" and "+0800" both pass, while "+08" lacks its minutes and
    // fails.
    if (position < text.size() && text[position] == u':')
        ++position;
    return readDigits(text, position, 2, value) == 2 && position == text.size();
}

// How a date is written: year, month and day with one of the separators, the year of so many digits.
struct DayForm
{
    QStringView separators;
    bool timeAllowed = false; // a time of day may follow
    int minYearDigits = 4;
    int maxYearDigits = 4;
    int yearOffset = 0; // added to the year written
};

const DayForm kDateTextForm{u"/"};
const DayForm kStoredForm{u"-/", true};
// One to three year digits keep a four-digit Gregorian year from being taken for a Republic of
// China one.
const DayForm kRocForm{u"/-.", true, 1, 3, kRocYearOffset};

// Nothing, or a time of day after "T" or a space, from position to the end.
bool endsWithTimeOfDayOrNothing(QStringView text, qsizetype position)
{
    // The end must be tested first: it keeps text[position] from being read past the text.
    return position == text.size() ||
           ((text[position] == u'T' || text[position] == u' ') && isTimeOfDay(text, position + 1));
}

// The day of a year as written, counted from the given year on.
std::optional<QDate> validDate(int year, int month, int day, int yearOffset = 0)
{
    // Neither count has a year 0.
    if (year < 1)
        return std::nullopt;
    // The year is checked before the offset is added, because year 0 plus 1911 would otherwise
    // pass as the real year 1911. QDate itself refuses days such as 2011/02/30.
    const QDate date(year + yearOffset, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Reads year, separator, month, the same separator, day, then whatever the form allows after it.
// Reading stops at the digit limit, so in "20251/1/10" the fifth digit stands where a separator is
// due and the text is refused.
std::optional<QDate> readDay(QStringView text, const DayForm& form)
{
    qsizetype position = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    const int yearDigits = readDigits(text, position, form.maxYearDigits, year);
    if (yearDigits < form.minYearDigits || position >= text.size() || !form.separators.contains(text[position]))
        return std::nullopt;
    // The first separator found binds the second: "2025-1-10" passes in the stored form,
    // "2025-1/10" does not.
    const QChar separator = text[position++];
    if (readDigits(text, position, 2, month) == 0 || position >= text.size() || text[position] != separator)
        return std::nullopt;
    ++position;
    if (readDigits(text, position, 2, day) == 0)
        return std::nullopt;
    // Leftover text refuses the date, so "2025/1/100" is not read as day 10 with a stray zero.
    if (position < text.size() && (!form.timeAllowed || !endsWithTimeOfDayOrNothing(text, position)))
        return std::nullopt;
    return validDate(year, month, day, form.yearOffset);
}

} // namespace

namespace DateText {

// Fills exactly kTextLength characters and adds no terminating zero; the caller provides the room.
void writeText(QDate date, char* out)
{
    // Written by hand: QDate::toString parses its format on every call, and runs write this for every row.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    const char text[kTextLength] = {char('0' + year / 1000 % 10),
                                    char('0' + year / 100 % 10),
                                    char('0' + year / 10 % 10),
                                    char('0' + year % 10),
                                    '/',
                                    char('0' + month / 10),
                                    char('0' + month % 10),
                                    '/',
                                    char('0' + day / 10),
                                    char('0' + day % 10)};
    std::copy(text, text + kTextLength, out);
}

QByteArray formatUtf8(QDate date)
{
    // The bytes can start uninitialized because writeText fills all ten.
    QByteArray text(kTextLength, Qt::Uninitialized);
    writeText(date, text.data());
    return text;
}

QString format(QDate date)
{
    return QString::fromLatin1(formatUtf8(date));
}

std::optional<QDate> tryParse(const QString& text)
{
    return readDay(QStringView(text).trimmed(), kDateTextForm);
}

QDate parse(const QString& text)
{
    if (const auto date = tryParse(text))
        return *date;
    throw DataError(
        QCoreApplication::translate("DateText", "\"%1\" is not a valid date (expected yyyy/mm/dd)").arg(text));
}

// A date and time is reduced to its date and read again; other types are judged by their text.
// Blank text gives None, while text that names no real day gives NotDay.
StoredDate readStored(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate) {
        const QDate date = value.toDate();
        return date.isValid() ? StoredDate{StoredDay::Day, date} : StoredDate{StoredDay::NotDay, {}};
    }
    if (value.metaType().id() == QMetaType::QDateTime)
        return readStored(value.toDateTime().date());
    // The trimmed view points into this string, which therefore has to stay alive until the
    // reading is done.
    const QString text = value.toString();
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return {};
    if (const auto date = readDay(trimmed, kStoredForm))
        return {StoredDay::Day, *date};
    return {StoredDay::NotDay, {}};
}

StoredDate readStored(QByteArrayView utf8)
{
    const auto digit = [&](int i) {
        return utf8[i] >= '0' && utf8[i] <= '9' ? utf8[i] - '0' : -100;
    };
    // The length is tested first, so the fixed positions below lie inside the value.
    if (utf8.size() == 10 && utf8[4] == '-' && utf8[7] == '-') {
        const QDate date(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6),
                         digit(8) * 10 + digit(9));
        if (date.isValid())
            return {StoredDay::Day, date};
    }
    // Other spellings, such as "2025/1/10", and days QDate refused go through the general reader,
    // which also sorts out None from NotDay.
    return readStored(QVariant(QString::fromUtf8(utf8)));
}

std::optional<QDate> storedDay(const QVariant& value)
{
    const StoredDate stored = readStored(value);
    if (stored.kind != StoredDay::Day)
        return std::nullopt;
    return stored.day;
}

// Seven digits are split by division: 1140110 / 10000 = 114, 11401 % 100 = 1 and 1140110 % 100 =
// 10, which is 2025-01-10. Once that shape matches, an impossible day is refused without trying
// the separated form.
std::optional<QDate> rocDay(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    qsizetype position = 0;
    int digits = 0;
    // yyyMMdd, the year zero-padded to three digits.
    if (readDigits(trimmed, position, 7, digits) == 7 && endsWithTimeOfDayOrNothing(trimmed, position))
        return validDate(digits / 10000, digits / 100 % 100, digits % 100, kRocYearOffset);
    // readDay starts again at the first character, whatever the attempt above consumed.
    return readDay(trimmed, kRocForm);
}

std::optional<QDate> compactDay(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    qsizetype position = 0;
    int digits = 0;
    // A ninth digit or a time of day leaves position short of the end, so the text is refused.
    if (readDigits(trimmed, position, 8, digits) != 8 || position != trimmed.size())
        return std::nullopt;
    return validDate(digits / 10000, digits / 100 % 100, digits % 100);
}

namespace {

StoredDate readSqliteValue(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    // The text must be fetched before its byte count: the first call may convert the value to
    // UTF-8, and the second then gives the length of that text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return readStored(QByteArrayView(text, sqlite3_value_bytes(value)));
}

// Registered with one argument, so arguments[0] is there. A missing date and a value that is not a
// date both become SQL null.
void dayFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const StoredDate stored = readSqliteValue(arguments[0]);
    if (stored.kind != StoredDay::Day) {
        sqlite3_result_null(context);
        return;
    }
    // Most values are the ISO text already; the others are written out by hand, without a text object per row.
    char iso[10];
    int year = stored.day.year();
    // Fills the year from its last digit back, which also pads it with zeros: 2025 gives 5, 2, 0,
    // 2.
    for (int i = 3; i >= 0; --i, year /= 10)
        iso[i] = char('0' + year % 10);
    iso[4] = iso[7] = '-';
    iso[5] = char('0' + stored.day.month() / 10);
    iso[6] = char('0' + stored.day.month() % 10);
    iso[8] = char('0' + stored.day.day() / 10);
    iso[9] = char('0' + stored.day.day() % 10);
    if (sqlite3_value_type(arguments[0]) == SQLITE_TEXT && sqlite3_value_bytes(arguments[0]) == 10 &&
        std::memcmp(sqlite3_value_text(arguments[0]), iso, 10) == 0) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text at once; iso is gone when this function returns.
    sqlite3_result_text(context, iso, 10, SQLITE_TRANSIENT);
}

} // namespace

void addSqliteFunctions(sqlite3* connection)
{
    // Deterministic lets SQLite reuse results for equal arguments and accept the function in
    // indexes; it holds because the result depends on the argument alone.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(connection, kSqliteDayFunction, 1, flags, nullptr, &dayFunction, nullptr, nullptr,
                               nullptr);
}

} // namespace DateText
