#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// The current row of a table or query, read by field name with the data layer's rules: an empty or null value
// reads as empty text or 0, the results' date reads as date text. Without a current row every field reads as null.
class Record
{
public:
    Record() = default;
    Record(std::shared_ptr<const QStringList> columns, QVariantList values, QString source);

    // The position of a field, for reading many rows by position; throws DataError naming the source and the field
    // when there is no such field.
    int fieldIndex(const QString& field) const;

    // Throw DataError naming the source and the field when the field does not exist or its value cannot be
    // converted.
    QString text(const QString& field) const { return text(fieldIndex(field)); }
    QString text(int index) const;
    // Rounds a fractional value to the nearest whole number, a half to the even neighbour.
    int wholeNumber(const QString& field) const { return wholeNumber(fieldIndex(field)); }
    int wholeNumber(int index) const;
    QDate date(const QString& field) const;
    QVariant value(const QString& field) const { return value(fieldIndex(field)); }
    QVariant value(int index) const;

    // Rounds a number as wholeNumber() does; nothing for a value that is not a number.
    static std::optional<int> toWholeNumber(const QVariant& value);

private:
    [[noreturn]] void fail(int index, const QString& problem) const;
    QString fieldName(int index) const;

    std::shared_ptr<const QStringList> m_columns;
    QVariantList m_values;
    QString m_source;
};
