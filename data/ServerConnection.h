#pragma once

#include "EngineConnection.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

class QSqlError;

// A database on a PostgreSQL server, through Qt's driver: statements prepared once per connection and kept, a
// connection lost between two commands made again once, the server's SQLSTATE codes turned into the kinds of
// DataError, and advisory locks, polled so that a watcher can follow and stop the wait. The password never passes
// through here: libpq reads it from its password file or environment.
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
    void connect();
    void reconnect();
    void execute(const QString& sql);
    QSqlQuery& statement(const QString& sql);
    bool isConnectionLost(const QSqlError& error) const;
    DataError::Kind kindOf(const QSqlError& error) const;
    [[noreturn]] void fail(const QString& what, const QSqlError& error) const;
    using EngineConnection::fail;

    QString m_connectionName;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_statements;
    int m_lastChanges = 0;
    qint64 m_statementsRun = 0;
    bool m_inTransaction = false;
    bool m_connectionBroken = false;
    WaitObserver m_waitObserver;
};
