#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A row of a statement as the engine hands it over, read in place: valid only until the next row. Large reads go
// through it without a value object per field.
class ResultRow
{
public:
    virtual ~ResultRow() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // The value's text in UTF-8.
    virtual QByteArrayView utf8(int column) const = 0;
    // The value as a number, the way the engine's own arithmetic reads it (SQLite reads "5 h" as 5).
    virtual double number(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual QVariant value(int column) const = 0;

    // The value's text; empty text for null.
    QString text(int column) const { return QString::fromUtf8(utf8(column)); }
    QStringList columnNames() const;
    // Where each of the fields stands among the columns, whatever the letter case. Throws DataError naming the
    // source and the first field that is not there.
    QList<int> columnsOf(const QStringList& fields, const QString& source) const;
};
