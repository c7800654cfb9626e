#include "DateText.h"

#include "DataError.h"

#include <QCoreApplication>

namespace {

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

// Year, month and day with one separator, optionally followed by a time of day when allowed.
std::optional<QDate> readDay(QStringView text, const QString& separators, bool timeAllowed)
{
    qsizetype position = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (readDigits(text, position, 4, year) != 4 || position >= text.size() || !separators.contains(text[position]))
        return std::nullopt;
    const QChar separator = text[position++];
    if (readDigits(text, position, 2, month) == 0 || position >= text.size() || text[position] != separator)
        return std::nullopt;
    ++position;
    if (readDigits(text, position, 2, day) == 0)
        return std::nullopt;
    if (position < text.size()) {
        if (!timeAllowed || (text[position] != u'T' && text[position] != u' ') || !isTimeOfDay(text, position + 1))
            return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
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
    return readDay(QStringView(text).trimmed(), QStringLiteral("/"), false);
}

QDate parse(const QString& text)
{
    if (const auto date = tryParse(text))
        return *date;
    throw DataError(
        QCoreApplication::translate("DateText", "\"%1\" is not a valid date (expected yyyy/mm/dd)").arg(text));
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
    if (const auto date = readDay(trimmed, QStringLiteral("-/"), true))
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

} // namespace DateText
