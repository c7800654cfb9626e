#include "Record.h"

#include "DataError.h"
#include "Database.h"
#include "DateText.h"

#include <cmath>
#include <limits>

Record::Record(const Database* database, std::shared_ptr<const QStringList> columns, QVariantList values,
               QString source)
    : m_database(database)
    , m_columns(std::move(columns))
    , m_values(std::move(values))
    , m_source(std::move(source))
{
}

void Record::fail(const QString& field, const QString& problem) const
{
    throw DataError(QStringLiteral("%1, field \"%2\": %3").arg(m_source, field, problem));
}

QVariant Record::value(const QString& field) const
{
    const qsizetype index = m_columns ? m_columns->indexOf(field, Qt::CaseInsensitive) : -1;
    if (index < 0)
        fail(field, QStringLiteral("no such field"));
    return index < m_values.size() ? m_values.at(index) : QVariant();
}

QString Record::text(const QString& field) const
{
    const QVariant raw = value(field);
    if (raw.isNull())
        return {};
    if (m_database && m_database->isDateColumn(field)) {
        if (const auto date = m_database->readStoredDate(raw))
            return DateText::format(*date);
    }
    return raw.toString();
}

int Record::wholeNumber(const QString& field) const
{
    const QVariant raw = value(field);
    if (raw.isNull() || raw.toString().trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double number = raw.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        fail(field, QStringLiteral("\"%1\" is not a number").arg(raw.toString()));
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double rounded = std::nearbyint(number);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        fail(field, QStringLiteral("%1 is too large").arg(raw.toString()));
    return int(rounded);
}

QDate Record::date(const QString& field) const
{
    const QVariant raw = value(field);
    if (raw.isNull())
        return {};
    if (m_database) {
        if (const auto date = m_database->readStoredDate(raw))
            return *date;
    }
    if (const auto date = DateText::tryParse(raw.toString()))
        return *date;
    fail(field, QStringLiteral("\"%1\" is not a date").arg(raw.toString()));
}
