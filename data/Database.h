#pragma once

#include "AliasConfig.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// The rows a statement yielded, read completely so that no statement stays open on the database.
struct ResultSet
{
    std::shared_ptr<const QStringList> columns;
    QList<QVariantList> rows;
};

// One open database behind an alias. Every statement is prepared once per text and reused; every failure is a
// DataError naming the alias and the statement. Engine differences (date storage, row keys, locking) stay here.
class Database
{
public:
    // Connects to the alias's database. Throws DataError when a configured file is missing or cannot be opened.
    explicit Database(const AliasConfig& config);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& alias() const { return m_config.alias; }

    // Runs a statement with positional values ("?") and reads all its rows. Throws DataError.
    ResultSet select(const QString& sql, const QVariantList& values);

    // Runs a statement that yields no rows; returns the number of rows it changed. Throws DataError.
    int execute(const QString& sql, const QVariantList& values = {});

    // Checks that the engine accepts a statement without running it. Throws DataError.
    void prepare(const QString& sql);

    // Runs an insert and returns the key of the new row. Throws DataError.
    QVariant insert(const QString& sql, const QVariantList& values);

    // The expression that identifies a row of any table for updates, deletes and paging.
    QString rowKeyExpression() const { return QStringLiteral("rowid"); }

    // Whether the table exists; the column names of a table (throws DataError naming the table when absent).
    bool hasTable(const QString& table);
    QStringList columns(const QString& table);

    // Whether a column holds dates: columns declared as dates, and the results' date however it is declared.
    // Dates are stored as ISO text, or as date text where the file already keeps them so.
    bool isDateColumn(const QString& column) const;
    QVariant storedDate(QDate date) const;
    std::optional<QDate> readStoredDate(const QVariant& value) const;

    // Transactions. An immediate one takes the write lock at once, so that a check-then-append cannot interleave
    // with another writer; it waits up to the busy timeout for that lock. Throw DataError.
    enum class Lock
    {
        Deferred,
        Immediate,
    };
    void begin(Lock lock);
    void commit();
    void rollback();

private:
    QSqlQuery& statement(const QString& sql);
    void run(QSqlQuery& query, const QString& sql, const QVariantList& values);
    void applySettings();
    void loadColumnTypes();
    void detectDateForm(const QString& table, const QString& column);
    [[noreturn]] void fail(const QString& what, const QString& engineText) const;

    AliasConfig m_config;
    QString m_connectionName;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_statements;
    QHash<QString, QStringList> m_tableColumns; // by lower-case table name
    QSet<QString> m_dateColumns;                // lower-case column names
    bool m_datesAsDateText = false;
};
