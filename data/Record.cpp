/*
 * Reads one row's values by position; the calls by name first look the position up through
 * fieldIndex(). Null is handled before any conversion, so a missing value is not an error. A value
 * that cannot be converted ends in fail() for numbers and dates, while text() falls back to the
 * raw text.
 */
#include "Record.h"

#include "DataError.h"
#include "DateText.h"
#include "SchemaCatalog.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

Record::Record(std::shared_ptr<const QStringList> columns, QVariantList values, QString source)
    : m_columns(std::move(columns))
    , m_values(std::move(values))
    , m_source(std::move(source))
{
}

QString Record::fieldName(int index) const
{
    return m_columns && index >= 0 && index < m_columns->size() ? m_columns->at(index) : QString();
}

void Record::fail(int index, const QString& problem) const
{
    throw DataError(
        QCoreApplication::translate("Record", "%1, field \"%2\": %3").arg(m_source, fieldName(index), problem));
}

int Record::fieldIndex(const QString& field) const
{
    const qsizetype index = m_columns ? SchemaCatalog::indexOfField(*m_columns, field) : -1;
    if (index < 0)
        throw DataError(QCoreApplication::translate("Record", "%1, field \"%2\": no such field").arg(m_source, field));
    return int(index);
}

QVariant Record::value(int index) const
{
    return index >= 0 && index < m_values.size() ? m_values.at(index) : QVariant();
}

QString Record::text(int index) const
{
    const QVariant raw = value(index);
    if (raw.isNull())
        return {};
    if (SchemaCatalog::isDateField(fieldName(index))) {
        // A date field whose value cannot be read as a day is shown as it is stored; date() throws
        // for the same value.
        if (const auto day = DateText::storedDay(raw))
            return DateText::format(*day);
    }
    return raw.toString();
}

std::optional<int> Record::toWholeNumber(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (value.toString().trimmed().isEmpty())
        return 0;
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double rounded = std::nearbyint(number);
    // Compared as a double, since casting an out-of-range one to int is undefined. 2147483647.4
    // rounds to the largest int and passes; 2147483647.5 rounds to 2147483648 and gives nothing.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(rounded);
}

int Record::wholeNumber(int index) const
{
    const QVariant raw = value(index);
    if (const auto number = toWholeNumber(raw))
        return *number;
    fail(index, QStringLiteral("\"%1\" is not a number").arg(raw.toString()));
}

QDate Record::date(const QString& field) const
{
    const int index = fieldIndex(field);
    const QVariant raw = value(index);
    if (raw.isNull())
        return {};
    if (const auto day = DateText::storedDay(raw))
        return *day;
    fail(index, QStringLiteral("\"%1\" is not a date").arg(raw.toString()));
}
