#include "DateText.h"

#include "DataError.h"

namespace {

constexpr int kRocYearOffset = 1911;

// Reads digits at position; returns how many were read (up to maxDigits) and their value.
int readDigits(QStringView text, qsizetype& position, int maxDigits, int& value)
{
    int count = 0;
    value = 0;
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
        if (readDigits(text, position, 2, value) != 2 || value > 60)
            return false;
        if (position < text.size() && text[position] == u'.') {
            ++position;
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
const DayForm kRocForm{u"/-.", true, 1, 3, kRocYearOffset};

// Nothing, or a time of day after "T" or a space, from position to the end.
bool endsWithTimeOfDayOrNothing(QStringView text, qsizetype position)
{
    return position == text.size() ||
           ((text[position] == u'T' || text[position] == u' ') && isTimeOfDay(text, position + 1));
}

// The day of a year as written, counted from the given year on.
std::optional<QDate> validDate(int year, int month, int day, int yearOffset = 0)
{
    // Neither count has a year 0.
    if (year < 1)
        return std::nullopt;
    const QDate date(year + yearOffset, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> readDay(QStringView text, const DayForm& form)
{
    qsizetype position = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    const int yearDigits = readDigits(text, position, form.maxYearDigits, year);
    if (yearDigits < form.minYearDigits || position >= text.size() || !form.separators.contains(text[position]))
        return std::nullopt;
    const QChar separator = text[position++];
    if (readDigits(text, position, 2, month) == 0 || position >= text.size() || text[position] != separator)
        return std::nullopt;
    ++position;
    if (readDigits(text, position, 2, day) == 0)
        return std::nullopt;
    if (position < text.size() && (!form.timeAllowed || !endsWithTimeOfDayOrNothing(text, position)))
        return std::nullopt;
    return validDate(year, month, day, form.yearOffset);
}

} // namespace

namespace DateText {

QByteArray formatUtf8(QDate date)
{
    // Written by hand: QDate::toString parses its format on every call, and runs write this for every row.
    const int year = date.year();
    const int month = date.month();
    const int day = date.day();
    const char text[10] = {char('0' + year / 1000 % 10),
                           char('0' + year / 100 % 10),
                           char('0' + year / 10 % 10),
                           char('0' + year % 10),
                           '/',
                           char('0' + month / 10),
                           char('0' + month % 10),
                           '/',
                           char('0' + day / 10),
                           char('0' + day % 10)};
    return QByteArray(text, 10);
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
    throw DataError(QStringLiteral("\"%1\" is not a valid date (expected yyyy/mm/dd)").arg(text));
}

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
    const QString text = value.toString();
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return {};
    if (const auto date = readDay(trimmed, kStoredForm))
        return {StoredDay::Day, *date};
    return {StoredDay::NotDay, {}};
}

std::optional<QDate> storedDay(const QVariant& value)
{
    const StoredDate stored = readStored(value);
    if (stored.kind != StoredDay::Day)
        return std::nullopt;
    return stored.day;
}

std::optional<QDate> rocDay(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    qsizetype position = 0;
    int digits = 0;
    // yyyMMdd, the year zero-padded to three digits.
    if (readDigits(trimmed, position, 7, digits) == 7 && endsWithTimeOfDayOrNothing(trimmed, position))
        return validDate(digits / 10000, digits / 100 % 100, digits % 100, kRocYearOffset);
    return readDay(trimmed, kRocForm);
}

} // namespace DateText
