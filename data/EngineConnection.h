#pragma once

#include "AliasConfig.h"
#include "DataError.h"
#include "ResultRow.h"
#include "SchemaCatalog.h"
#include "WaitObserver.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

using RowHandler = std::function<void(const ResultRow&)>;

// One connection to a database on one engine: the front (Database) asks, each engine answers in its own class, so
// that nothing outside these classes knows which engine it talks to. Every failure is a DataError naming the alias
// and where the data lives.
class EngineConnection
{
public:
    // Connects to the alias's database, changing nothing in it. Throws DataError.
    static std::unique_ptr<EngineConnection> open(const AliasConfig& config);

    virtual ~EngineConnection() = default;
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    const AliasConfig& config() const { return m_config; }
    // Where the data lives: the file, or the server, database and role.
    virtual QString location() const = 0;

    // Throws DataError of kind FileReplaced when the file opened is no longer the file under its path (deleted or
    // replaced since); a server has no file.
    virtual void checkFile() const = 0;

    // Runs a statement with positional values ("?"), handing each row to the handler (which may run statements of
    // its own) and, when asked, the names of its columns. Throws DataError, or what the handler throws.
    virtual void run(const QString& sql, const QVariant* values, qsizetype count, const RowHandler& row,
                     QStringList* columns) = 0;
    // How many rows the last statement changed.
    virtual int changes() const = 0;
    // Checks that the engine accepts a statement, keeping it ready. Throws DataError.
    virtual void prepare(const QString& sql) = 0;
    // Runs an insert into a table whose rows are keyed by keyColumn and returns the new row's key.
    virtual qint64 insert(const QString& sql, const QVariant* values, qsizetype count, const QString& keyColumn) = 0;
    virtual qint64 statementsRun() const = 0;
    // Appends rows of values (row after row, in the order of the quoted columns) through the engine's bulk path and
    // returns true; returns false, doing nothing, where the engine has none. Throws DataError.
    virtual bool copyRows(const QString& table, const QStringList& columns, const QVariant* values, qsizetype count);
    // Runs a statement once for each group of perStatement values and returns the rows changed in all; an engine
    // whose round trips cost sends the runs together. Throws DataError.
    virtual int runEach(const QString& sql, const QVariant* values, qsizetype perStatement, qsizetype count);

    // A table as the engine names it, with its fields; nothing when there is none of that name in any letter case.
    struct TableNames
    {
        QString name;
        QStringList columns;
    };
    virtual std::optional<TableNames> findTable(const QString& table) = 0;
    // The expression that identifies a row of a table for updates, deletes and paging. Throws DataError when the
    // table lacks the key it needs.
    virtual QString rowKey(const TableNames& table) const = 0;

    enum class Access
    {
        Read,  // one consistent snapshot
        Write, // takes the write lock at once, so that a check-then-append cannot interleave with another writer
    };
    virtual void begin(Access access) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Serialises the writers of one kind of change across desktops until the write transaction ends.
    virtual void lockFor(const QString& change) = 0;
    // A larger page cache for one large piece of work; returns what restores the previous one (nothing where the
    // engine manages its own).
    virtual std::function<void()> enlargeCache(int kibibytes) = 0;
    virtual void setWaitObserver(WaitObserver observer) = 0;

    // How this engine writes the catalogue's tables: a field's type, the column of a table's own key for edits (none
    // where rows have a key of their own), and the columns of an index. And what a database needs once it is known to
    // be sound: local working files keep a write-ahead log, shared files make every commit durable.
    virtual QString columnType(SchemaCatalog::FieldKind kind) const = 0;
    virtual QString editKeyColumn(const QString& name) const = 0;
    virtual QString indexColumns(const QStringList& fields) const = 0;
    virtual void setUp(bool localWorkingFile) = 0;

    // For each group of the key columns among the rows of a FROM clause (with its conditions and positional values),
    // the latest calendar day of a date column by the one rule, and the first of its values that holds no date.
    // Each engine reads it the way that costs it least. Throws DataError, or what the callback throws.
    struct LatestDay
    {
        QStringList keys;
        std::optional<QDate> latest;
        QString notADate;
    };
    virtual void latestDays(const QStringList& keyColumns, const QString& dateColumn, const QString& from,
                            const QVariant* values, qsizetype count,
                            const std::function<void(const LatestDay&)>& group) = 0;

    // Access rights, where the engine has roles (a server). A file has none: there these do nothing, and a grant
    // fails, saying so.
    //
    // Creates the schema the configuration names when the server has none of that name.
    virtual void createConfiguredSchema() = 0;
    // Lets a role read the readable tables and change the rows of the writable ones, and nothing more. Throws
    // DataError when the role does not exist.
    virtual void grantPlanner(const QString& role, const QStringList& readable, const QStringList& writable) = 0;
    // Takes from every role the right to create objects in the tables' schema, where they could stand in for the
    // tables; returns the schema closed, or empty text when it was closed already. Throws DataError when this role
    // may not.
    virtual QString closeSchemaToEveryRole() = 0;
    // The roles other than its owner that may create objects in the tables' schema: schema and role; nothing where
    // there are no roles.
    virtual std::optional<QList<std::pair<QString, QString>>> othersWhoMayCreate() = 0;

    // Dates. A date field holds a calendar day as the engine stores it; these statement pieces let set-based
    // statements compare calendar days inside the engine by the one rule of DateText::readStored.
    virtual QVariant storedDate(QDate date) const = 0;
    // The calendar day of a date field, comparable with storedDate() values and ordered as days; null when it
    // holds none.
    virtual QString dayOf(const QString& column) const = 0;
    // A condition: the field's day is on or after the day bound to the named parameter (written twice at most).
    virtual QString dayOnOrAfter(const QString& column, const QString& parameter) const = 0;
    // Conditions on a date text field (yyyy/mm/dd text): whether the engine can tell its calendar day, and whether
    // that day is the day of a date field. Where it cannot tell, the one rule decides in C++.
    virtual QString dateTextIsKnown(const QString& textColumn) const = 0;
    virtual QString sameDay(const QString& dateColumn, const QString& textColumn) const = 0;

    // A FROM item that reads a whole table in its stored order: for a statement that reads most of a table, which
    // an index would turn into a random read per row where the engine keeps no statistics to know better.
    virtual QString wholeTable(const QString& quotedTable) const = 0;

protected:
    explicit EngineConnection(AliasConfig config)
        : m_config(std::move(config))
    {
    }

    // Throws a DataError naming the alias and the location; a full disk and a stopped wait say so in the
    // engine's words.
    [[noreturn]] void fail(const QString& what, QString engineText = {},
                           DataError::Kind kind = DataError::Kind::General) const;

    AliasConfig m_config;
};
