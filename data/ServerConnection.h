#pragma once

#include "EngineConnection.h"

#include <QByteArray>
#include <QHash>

struct pg_conn;

// A database on a PostgreSQL server, through libpq: one connection; statements prepared once per connection with
// their values sent as true parameters in text form; rows streamed one at a time; bulk appends through COPY and
// runs of small statements through pipeline mode. A connection lost between two commands is made again once; one
// lost inside a transaction is an error. The server's SQLSTATE codes become the kinds of DataError, and advisory
// locks are polled so that a watcher can follow and stop the wait. The password never passes through here: libpq
// reads it from its password file or environment.
class ServerConnection : public EngineConnection
{
public:
    // Connects; throws DataError naming host, port, database and user when the server cannot be reached.
    explicit ServerConnection(const AliasConfig& config);
    ~ServerConnection() override;

    QString location() const override;
    void checkFile() const override {}

    void run(const QString& sql, const QVariant* values, qsizetype count, const RowHandler& row,
             QStringList* columns) override;
    int changes() const override { return m_lastChanges; }
    void prepare(const QString& sql) override;
    qint64 insert(const QString& sql, const QVariant* values, qsizetype count, const QString& keyColumn) override;
    qint64 statementsRun() const override { return m_statementsRun; }
    bool copyRows(const QString& table, const QStringList& columns, const QVariant* values, qsizetype count) override;
    int runEach(const QString& sql, const QVariant* values, qsizetype perStatement, qsizetype count) override;

    std::optional<TableNames> findTable(const QString& table) override;
    QString rowKey(const TableNames& table) const override;

    void begin(Access access) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_inTransaction; }

    void lockFor(const QString& change) override;
    std::function<void()> enlargeCache(int kibibytes) override;
    void setWaitObserver(WaitObserver observer) override { m_waitObserver = std::move(observer); }

    QString columnType(SchemaCatalog::FieldKind kind) const override;
    QString editKeyColumn(const QString& name) const override;
    QString indexColumns(const QStringList& fields) const override;
    void setUp(bool localWorkingFile) override;

    void latestDays(const QStringList& keyColumns, const QString& dateColumn, const QString& from,
                    const QVariant* values, qsizetype count,
                    const std::function<void(const LatestDay&)>& group) override;

    void createConfiguredSchema() override;
    void grantPlanner(const QString& role, const QStringList& readable, const QStringList& writable) override;
    QString closeSchemaToEveryRole() override;
    std::optional<QList<std::pair<QString, QString>>> othersWhoMayCreate() override;

    QVariant storedDate(QDate date) const override { return date; }
    QString dayOf(const QString& column) const override { return column; }
    QString dayOnOrAfter(const QString& column, const QString& parameter) const override;
    QString dateTextIsKnown(const QString& textColumn) const override;
    QString sameDay(const QString& dateColumn, const QString& textColumn) const override;
    QString wholeTable(const QString& quotedTable) const override { return quotedTable; }

private:
    struct Stream;

    void connect(const QString& what);
    void disconnect();
    bool droppedWhileIdle();
    void execute(const QString& sql);
    // Runs one piece of work on the connection by the reconnect rule; the work says whether it handed rows on,
    // after which it is not run again.
    void withConnection(const QString& sql, const std::function<void(bool& rowsHanded)>& work);
    // Reads the answers of the statement just sent, one row at a time.
    void readRows(const QString& sql, const RowHandler& row, QStringList* columns, bool& rowsHanded);
    // The server's name of the statement, prepared on its first use.
    const QByteArray& statement(const QString& sql);
    // Reads the rest of the rows of the statement being read into memory, so that another may run.
    void detachStream();
    void forgetStatementsIfMany();

    pg_conn* m_connection = nullptr;
    QHash<QString, QByteArray> m_statements; // the server's name of each prepared statement, by its text
    int m_nextStatement = 0;
    Stream* m_streaming = nullptr; // the statement whose rows are being read, which another may interrupt
    int m_lastChanges = 0;
    QByteArray m_lastCommand; // the server's tag of the last command ("COMMIT", "ROLLBACK")
    qint64 m_statementsRun = 0;
    bool m_inTransaction = false;
    bool m_connectionBroken = false;
    WaitObserver m_waitObserver;
};
