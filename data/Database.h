#pragma once

#include "AliasConfig.h"
#include "DataError.h"
#include "EngineConnection.h"
#include "ResultRow.h"
#include "WaitObserver.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The rows a statement yielded, read completely so that no statement stays open on the database.
struct ResultSet
{
    std::shared_ptr<const QStringList> columns;
    QList<QVariantList> rows;
};

// One open database behind an alias, whichever engine holds it: every statement is prepared once per text and
// reused, and every failure is a DataError naming the alias, where it lives and the statement. The engine itself
// answers behind EngineConnection; nothing that uses a Database needs to know which one it is.
class Database
{
public:
    // When a database is set up: at once, or (Later) by setUp() once every other start-up check has passed too.
    enum class SetUp
    {
        Now,
        Later,
    };

    // Connects to the alias's database and checks it before changing anything in it; then sets it up (the local
    // working table, the embedded default's tables), or leaves that to setUp(). A file still to be made is made by
    // the set-up. Throws DataError when a configured file is missing, cannot be opened or read, or the server cannot
    // be reached.
    explicit Database(const AliasConfig& config, SetUp when = SetUp::Now);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& alias() const { return m_config.alias; }
    const AliasConfig& config() const { return m_config; }
    // Where the data lives: the file, or the server, database and role.
    QString location() const;
    // Creates what the database needs and is ours to create (the embedded default's file and tables, the local
    // working table) and chooses its journal; for a database made with SetUp::Later. Throws DataError.
    void setUp();
    // Throws DataError of kind FileReplaced when the file opened is no longer the file under its path (deleted or
    // replaced since); every statement outside a transaction checks it first.
    void checkFile() const { connection().checkFile(); }

    // Values are bound as they are; a QByteArray is UTF-8 text. Every statement below throws DataError.

    // Runs a statement with positional values ("?") and reads all its rows.
    ResultSet select(const QString& sql, const QVariantList& values);
    // Runs a statement and hands each row to a callback, read in place and not kept. Throws DataError, or what the
    // callback throws.
    void forEachRow(const QString& sql, const QVariantList& values, const RowHandler& row,
                    QStringList* columns = nullptr);
    // Runs a statement that yields no rows; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& values = {});
    // The same with count values from a longer list, so that a batch is bound without a copy.
    int execute(const QString& sql, const QVariant* values, qsizetype count);
    // Runs a statement once for each group of perStatement values from a longer list; returns the rows changed in
    // all. An engine whose round trips cost sends the runs together.
    int executeEach(const QString& sql, const QVariant* values, qsizetype perStatement, qsizetype count);
    // Appends rows of values (row after row, in the order of the quoted fields) to a quoted table through the
    // engine's bulk path, and returns true; returns false, doing nothing, where the engine has none.
    bool copyRows(const QString& table, const QStringList& fields, const QVariant* values, qsizetype count);
    // Checks that the engine accepts a statement without running it.
    void prepare(const QString& sql);
    // Runs an insert into a table and returns the key of the new row.
    qint64 insert(const QString& table, const QString& sql, const QVariantList& values);

    // The tables, by the names the planners use ("Check_Daily"); only tables asked for by name are ever looked
    // at. columns() and quoted names throw DataError naming the table when it does not exist.
    bool hasTable(const QString& table);
    QStringList columns(const QString& table);
    QString quotedTable(const QString& table);
    // The table as a FROM item read from end to end (EngineConnection::wholeTable).
    QString wholeTable(const QString& table) { return connection().wholeTable(quotedTable(table)); }
    QString quotedField(const QString& table, const QString& field);
    // The expression that identifies a row of the table for updates, deletes and paging.
    QString rowKey(const QString& table);
    // Creates the catalogue's tables of this alias that the database lacks, with their indexes, and adds to the local
    // tables the fields later versions added, inside the caller's transaction.
    void createTables();

    // A date as the engine stores it in a date field.
    QVariant storedDate(QDate date) const { return connection().storedDate(date); }
    // Statement pieces for set-based statements that compare calendar days inside the engine by the one rule
    // (EngineConnection says what each gives).
    QString dayOf(const QString& column) const { return connection().dayOf(column); }
    QString dayOnOrAfter(const QString& column, const QString& parameter) const
    {
        return connection().dayOnOrAfter(column, parameter);
    }
    QString dateTextIsKnown(const QString& textColumn) const { return connection().dateTextIsKnown(textColumn); }
    QString sameDay(const QString& dateColumn, const QString& textColumn) const
    {
        return connection().sameDay(dateColumn, textColumn);
    }

    // For each group of key columns among the rows of a FROM clause, the latest day of a date column by the one
    // rule, and the first of its values that holds no date. Throws DataError, or what the callback throws.
    using LatestDay = EngineConnection::LatestDay;
    void forEachLatestDay(const QStringList& keyColumns, const QString& dateColumn, const QString& from,
                          const QVariantList& values, const std::function<void(const LatestDay&)>& group)
    {
        connection().latestDays(keyColumns, dateColumn, from, values.constData(), values.size(), group);
    }

    // Transactions. A read transaction is one consistent snapshot; a write transaction takes the write lock at
    // once where the engine has one, so that a check-then-append cannot interleave with another writer.
    using Access = EngineConnection::Access;
    void begin(Access access) { connection().begin(access); }
    void commit() { connection().commit(); }
    void rollback() { connection().rollback(); }
    bool inTransaction() const { return connection().inTransaction(); }
    // A larger page cache, of so many KiB, for the scope of one large piece of work (a save checking many rows
    // against a large table, an import adding to indexes), given back when the scope ends.
    class LargeCache
    {
    public:
        LargeCache(Database& database, int kibibytes);
        ~LargeCache();
        LargeCache(const LargeCache&) = delete;
        LargeCache& operator=(const LargeCache&) = delete;

    private:
        std::function<void()> m_restore;
    };

    // Serialises the writers of one kind of change (saving the pre-schedule) across desktops, until the end of
    // the write transaction.
    void lockFor(const QString& change) { connection().lockFor(change); }

    // Access rights, where the engine has roles (EngineConnection says what each does on a file).
    void createConfiguredSchema() { connection().createConfiguredSchema(); }
    void grantPlanner(const QString& role, const QStringList& readable, const QStringList& writable)
    {
        connection().grantPlanner(role, readable, writable);
    }
    QString closeSchemaToEveryRole() { return connection().closeSchemaToEveryRole(); }
    std::optional<QList<std::pair<QString, QString>>> othersWhoMayCreate() { return connection().othersWhoMayCreate(); }

    // How many statements this connection has sent to the engine, for the benchmark's round-trip figures.
    qint64 statementsRun() const { return connection().statementsRun(); }

    // Watches waits for other users' locks; without an observer a statement waits up to the busy timeout.
    void setWaitObserver(WaitObserver observer) { connection().setWaitObserver(std::move(observer)); }

private:
    const EngineConnection::TableNames* tableNames(const QString& table);
    const EngineConnection::TableNames& existingTable(const QString& table);
    void checkLocalTable();
    QString columnDefinition(const SchemaCatalog::Field& field, bool isKey) const;
    EngineConnection& connection() const;

    AliasConfig m_config;
    std::unique_ptr<EngineConnection> m_connection; // none until the set-up makes the file

    QHash<QString, EngineConnection::TableNames> m_tables; // by lower-case name
};
