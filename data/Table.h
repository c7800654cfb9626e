#pragma once

#include "Record.h"
#include "TableFilter.h"

#include <QObject>
#include <QVariant>
#include <optional>

class Database;
struct ResultSet;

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

    // Opening an open table and closing a closed one do nothing. open() fails when the table does not exist.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    // The filter is in force, while filtering is on, from the next read of the table.
    void setFilter(TableFilter filter);
    const TableFilter& filter() const { return m_filter; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // The cursor: first() goes to the first visible row; the rows are read when first needed.
    void first();
    void next();
    bool atEnd();
    Record row();

    // Searches the visible rows for one whose listed fields ("A;B;C") equal the values exactly (same case, whole
    // value; empty text also matches a null field). A value for a date column is read as a date text first.
    // When found, the cursor stands on that row.
    bool locate(const QString& fieldList, const QStringList& values);

    // Appends a row with the given fields and stores it at once.
    void append(const QList<FieldValue>& values);

    // Row access by key for the grids.
    struct Position
    {
        QVariant orderValue;
        QVariant key;
    };
    struct Page
    {
        std::shared_ptr<const QStringList> columns;
        QList<QVariantList> rows;  // the table's fields, in the order of columns
        QList<Position> positions; // one for each row
        bool complete = false;     // no rows follow the last one
    };
    // Up to limit visible rows after the given position (from the start without one). A closed table has none.
    Page fetchPage(const std::optional<Position>& after, int limit);
    Record recordOf(const Page& page, qsizetype row) const;
    QVariant insertRow(const QList<FieldValue>& values);
    void updateRow(const QVariant& key, const QList<FieldValue>& values);
    void deleteRow(const QVariant& key);

signals:
    void opened();
    void closed();

private:
    void requireOpen(const QString& operation) const;
    QString quoted(const QString& field);
    QVariant storageValue(const QString& field, const QString& text) const;
    QString filterClause(QVariantList& values);
    // The rows of a statement that selects the row key, then every field.
    Page pageOf(ResultSet result) const;
    void loadCursorPage(const std::optional<Position>& after);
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
