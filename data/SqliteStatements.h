#pragma once

#include "ResultRow.h"

#include <QHash>
#include <QVariantList>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// Runs statements on a SQLite connection through the engine's own interface: each text is prepared once and kept,
// values are bound as they are, and rows are read in place. Qt's SQLite driver opens and owns the connection.
class SqliteStatements
{
public:
    struct Failure
    {
        int code = 0; // SQLite's result code
        QString message;
    };

    explicit SqliteStatements(sqlite3* connection);
    ~SqliteStatements();
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // Runs a statement with positional values, handing each row to the callback; fills failure and returns false
    // when the engine refuses it. The values are bound in place and must stay unchanged until it returns. A
    // callback may run other statements, the same one included.
    bool run(const QString& sql, const QVariant* values, qsizetype count,
             const std::function<void(const ResultRow&)>& row, Failure& failure);
    // Checks that the engine accepts a statement, keeping it prepared.
    bool prepare(const QString& sql, Failure& failure);

    // The names of a kept statement's columns.
    QStringList columnNames(const QString& sql) const;
    int changes() const;
    qint64 lastInsertRowId() const;
    // Finalizes every kept statement, before the connection closes.
    void clear();

private:
    struct Kept
    {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    sqlite3_stmt* compile(const QString& sql, Failure& failure);
    bool fail(Failure& failure) const;

    sqlite3* m_connection;
    QHash<QString, Kept> m_kept;
};
