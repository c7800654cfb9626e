#pragma once

#include "Record.h"
#include "TableFilter.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

class Database;

// A table component: one table of a database, opened for a piece of work and closed after it. Its cursor walks
// the rows that pass its filter in the table's order, reading them in pages so that a large table is never held
// in memory nor a statement left open between reads. Every failure throws DataError naming the table.
class Table : public QObject
{
    Q_OBJECT

public:
    // fileName as the desktop engine names the table ("Check_Results.DB"); the table is the name without its
    // extension. orderField, when given, orders the rows ahead of their key.
    Table(Database& database, const QString& fileName, QString orderField = {}, QObject* parent = nullptr);

    const QString& tableName() const { return m_tableName; }
    Database& database() const { return m_database; }

    // Opening an open table and closing a closed one do nothing. open() fails when the table does not exist, or its
    // database's file was removed or replaced since it was opened.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    // The filter is in force, while filtering is on, from the next read of the table.
    void setFilter(TableFilter filter);
    const TableFilter& filter() const { return m_filter; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // The cursor: first() goes to the first visible row; the rows are read a page at a time when first needed.
    void first();
    void next();
    bool atEnd();
    Record row();

    // The keys of the visible rows in the table's order. A closed table has none.
    QList<qint64> keys();
    // The rows with the given keys, each with the table's fields and then the values of the extra expressions
    // (written against the table's quoted name). A key whose row is gone has no entry.
    struct KeyedRows
    {
        std::shared_ptr<const QStringList> columns; // the table's fields, then "extra1", "extra2", ...
        QHash<qint64, QVariantList> rows;
    };
    KeyedRows rowsWithKeys(const QList<qint64>& keys, const QStringList& extraExpressions = {});
    // Some fields of every visible row, ordered by the first of them, for lookup lists; columns names them as the
    // engine does.
    QList<QVariantList> rowsOrderedBy(const QStringList& fields, std::shared_ptr<const QStringList>* columns = nullptr);
    // How many rows pass the filter.
    int count();

    // Appends rows of texts for the listed fields, many to a statement; a text for the date field is read as a date.
    // Throws DataError; rows appended before a failure are part of the caller's transaction.
    void appendRows(const QStringList& fields, const QList<QStringList>& rows);
    // The same with the values ready for the engine, row after row: texts as QString or as UTF-8 in a QByteArray.
    void appendValues(const QStringList& fields, const QVariantList& values);
    // Appends each distinct row that the table does not hold yet (the same texts in the listed fields); returns how
    // many it appended.
    int appendMissing(const QStringList& fields, const QList<QStringList>& rows);
    // The same with the values ready for the engine, row after row, as appendValues() takes them.
    int appendMissingValues(const QStringList& fields, const QVariantList& values);

    // Single-row edits for the grids.
    qint64 insertRow(const QList<FieldValue>& values);
    void updateRow(qint64 key, const QList<FieldValue>& values);
    void deleteRow(qint64 key);

    // The table's quoted name as the engine knows it, for statements that name it.
    QString quotedName();

signals:
    void opened();
    void closed();

private:
    struct Page
    {
        std::shared_ptr<const QStringList> columns;
        QList<QVariantList> rows;
        QList<QVariant> orderValues;
        QList<qint64> keys;
        bool complete = false; // no rows follow the last one
    };

    void requireOpen(const QString& operation) const;
    QString quoted(const QString& field);
    QVariant storageValue(const QString& field, const QString& text) const;
    QString whereClause(QVariantList& values, const QStringList& more = {});
    QString orderClause();
    Page fetchPage(int limit);
    QVariantList storageValues(const QStringList& fields, const QList<QStringList>& rows) const;
    // Runs the statement for so many rows over the values; returns the rows changed.
    int appendInBatches(int width, const QVariantList& values, const std::function<QString(int rows)>& statementFor);
    [[noreturn]] void fail(const QString& what) const;

    Database& m_database;
    QString m_tableName;
    QString m_orderField;
    bool m_open = false;
    TableFilter m_filter;
    bool m_filtered = false;

    // The cursor: a page of rows and the place in it; not loaded until first needed.
    Page m_page;
    qsizetype m_position = 0;
    bool m_loaded = false;
};
