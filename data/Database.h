#pragma once

#include "AliasConfig.h"
#include "DataError.h"
#include "FileIdentity.h"
#include "ResultRow.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlError;

// The rows a statement yielded, read completely so that no statement stays open on the database.
struct ResultSet
{
    std::shared_ptr<const QStringList> columns;
    QList<QVariantList> rows;
};

// Told while a statement waits for another user's lock, and when the wait is over. waiting() returning false stops
// the wait, and the statement then fails with DataError::Kind::Stopped. Nothing may use the database meanwhile.
struct WaitObserver
{
    std::function<bool(int waitedMs)> waiting;
    std::function<void()> ended;
};

// One open database behind an alias, on SQLite or PostgreSQL. Every statement is prepared once per text and
// reused; every failure is a DataError naming the alias, where it lives and the statement. The differences between
// the engines (names, row keys, dates, locking, lost connections) stay here.
class Database
{
public:
    enum class Engine
    {
        Sqlite,
        Postgresql,
    };

    // When a database is set up: at once, or (Later) by setUp() once every other start-up check has passed too.
    enum class SetUp
    {
        Now,
        Later,
    };

    // Connects to the alias's database and checks it before changing anything in it; then sets it up (the local
    // working table, the embedded default's tables). Throws DataError when a configured file is missing, cannot be
    // opened or read, or the server cannot be reached.
    explicit Database(const AliasConfig& config, SetUp when = SetUp::Now);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& alias() const { return m_config.alias; }
    const AliasConfig& config() const { return m_config; }
    Engine engine() const { return m_engine; }
    // Where the data lives: the file, or the server, database and role.
    QString location() const;
    // Throws DataError of kind FileReplaced when the SQLite file opened is no longer the file under its path (deleted
    // or replaced since); every statement outside a transaction checks it first.
    void checkFile() const;
    // Creates what the database needs and is ours to create (the embedded default's file and tables, the local
    // working table) and chooses its journal; for a database made with SetUp::Later. Throws DataError.
    void setUp();

    // Values are bound as they are; a QByteArray is UTF-8 text. Every statement below throws DataError.

    // Runs a statement with positional values ("?") and reads all its rows. Throws DataError.
    ResultSet select(const QString& sql, const QVariantList& values);
    // Runs a statement and hands each row to a callback, read in place and not kept. Throws DataError, or what the
    // callback throws.
    void forEachRow(const QString& sql, const QVariantList& values, const std::function<void(const ResultRow&)>& row,
                    QStringList* columns = nullptr);
    // Runs a statement that yields no rows; returns the number of rows it changed. Throws DataError.
    int execute(const QString& sql, const QVariantList& values = {});
    // The same with count values from a longer list, so that a batch is bound without a copy.
    int execute(const QString& sql, const QVariant* values, qsizetype count);
    // Checks that the engine accepts a statement without running it. Throws DataError.
    void prepare(const QString& sql);
    // Runs an insert into a table and returns the key of the new row. Throws DataError.
    qint64 insert(const QString& table, const QString& sql, const QVariantList& values);

    // The tables, by the names the planners use ("Check_Daily"); only tables asked for by name are ever looked
    // at. columns() and quoted names throw DataError naming the table when it does not exist.
    bool hasTable(const QString& table);
    QStringList columns(const QString& table);
    QString quotedTable(const QString& table);
    QString quotedField(const QString& table, const QString& field);
    // The expression that identifies a row of the table for updates, deletes and paging.
    QString rowKey(const QString& table);

    // Whether the engine holds the date field as a real date, so that every value in it is a calendar day (the
    // server), or as text other tools may write in any form (SQLite).
    bool holdsRealDates() const { return m_engine == Engine::Postgresql; }
    // The one date field stored as a date; every other field holds text.
    static bool isDateField(const QString& field);
    // A date as the engine stores it in a date field.
    QVariant storedDate(QDate date) const;
    // Statement pieces for date fields, for set-based statements that compare calendar days inside the engine.
    // A value "in the common form" is one the engine compares as a day; other values need the one rule in C++.
    QString isCommonDay(const QString& column) const;
    QString isUncommonDay(const QString& column) const; // neither common nor blank
    QString commonDay(const QString& column) const;     // comparable and ordered as days
    QVariant commonDayValue(QDate date) const;
    // The same for a text field holding date texts: whether it holds a zero-padded date text, and the date text of
    // a date field's common value, so that the two compare as text.
    QString isPaddedDateText(const QString& column) const;
    QString commonDayAsDateText(const QString& column) const;

    // Transactions. A read transaction is one consistent snapshot; a write transaction takes the write lock at
    // once (SQLite) so that a check-then-append cannot interleave with another writer. Throw DataError.
    enum class Access
    {
        Read,
        Write,
    };
    void begin(Access access);
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // A larger page cache, of so many KiB, for the scope of one large piece of work (a save checking many rows
    // against a large table, an import adding to indexes), given back when the scope ends; the server manages its
    // own. Throws DataError.
    class LargeCache
    {
    public:
        LargeCache(Database& database, int kibibytes);
        ~LargeCache();
        LargeCache(const LargeCache&) = delete;
        LargeCache& operator=(const LargeCache&) = delete;

    private:
        Database& m_database;
        QVariant m_previous;
    };

    // Serialises the writers of one kind of change (saving the pre-schedule) across desktops, until the end of
    // the write transaction. Throws DataError.
    void lockFor(const QString& change);

    // How many statements this connection has sent to the engine, for the benchmark's round-trip figures.
    qint64 statementsRun() const { return m_statementsRun; }

    // Watches waits for other users' locks; without an observer a statement waits up to the busy timeout.
    void setWaitObserver(WaitObserver observer) { m_waitObserver = std::move(observer); }

private:
    struct TableInfo
    {
        QString name; // as the engine stores it
        QStringList columns;
    };

    void connect();
    void openSqlite();
    void openPostgresql();
    void checkLocalTable();
    void reconnect();
    const TableInfo* tableInfo(const QString& table);
    QSqlQuery& serverStatement(const QString& sql);
    // Runs a statement on either engine; done() is called once it ran, with the rows still to read.
    void run(const QString& sql, const QVariant* values, qsizetype count,
             const std::function<void(const ResultRow&)>& row, QStringList* columns);
    void runOnServer(const QString& sql, const QVariant* values, qsizetype count,
                     const std::function<void(const ResultRow&)>& row, QStringList* columns);
    bool isConnectionLost(const QSqlError& error) const;
    DataError::Kind kindOf(const QSqlError& error) const;
    DataError::Kind kindOfSqlite(int code) const;
    [[noreturn]] void fail(const QString& what, const QSqlError& error) const;
    [[noreturn]] void failWithKind(const QString& what, QString engineText, DataError::Kind kind) const;
    [[noreturn]] void fail(const QString& what, const QString& engineText = {},
                           DataError::Kind kind = DataError::Kind::General) const;
    void waitForLock(const QString& sql, const std::function<bool()>& tryOnce);

    AliasConfig m_config;
    Engine m_engine;
    QString m_connectionName;
    QSqlDatabase m_db;
    std::optional<FileIdentity> m_file;     // SQLite: the file opened, which a path may lead away from
    QHash<QString, QSqlQuery> m_statements; // on the server
    std::unique_ptr<class SqliteStatements> m_sqlite;
    QHash<QString, TableInfo> m_tables; // by lower-case name
    int m_lastChanges = 0;              // on the server
    qint64 m_statementsRun = 0;
    bool m_inTransaction = false;
    bool m_connectionBroken = false;
    WaitObserver m_waitObserver;
    struct BusyWait;
    std::unique_ptr<BusyWait> m_busyWait;
};
