#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <memory>

class Database;

// The current row of a table or query, read by field name with the data layer's rules: an empty or null value
// reads as empty text or 0, a date column reads as date text. Without a current row every field reads as null.
class Record
{
public:
    Record() = default;
    Record(const Database* database, std::shared_ptr<const QStringList> columns, QVariantList values, QString source);

    // Throw DataError naming the source and the field when the field does not exist or its value cannot be
    // converted.
    QString text(const QString& field) const;
    // Rounds a fractional value to the nearest whole number, a half to the even neighbour.
    int wholeNumber(const QString& field) const;
    QDate date(const QString& field) const;
    QVariant value(const QString& field) const;

private:
    [[noreturn]] void fail(const QString& field, const QString& problem) const;

    const Database* m_database = nullptr;
    std::shared_ptr<const QStringList> m_columns;
    QVariantList m_values;
    QString m_source;
};
