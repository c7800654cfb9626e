#pragma once

#include "EngineConnection.h"
#include "FileIdentity.h"

#include <memory>

struct sqlite3;
class SqliteStatements;

// A SQLite file through the engine's own interface: statements prepared once and kept, rows read in place, waits
// for another desktop's lock in short sleeps that a watcher can follow and stop, and the one date rule registered
// as SQL functions, so that statements compare calendar days however other tools wrote them.
class SqliteConnection : public EngineConnection
{
public:
    // Opens the file; a missing file is an error unless the alias may create it. Throws DataError when the file
    // cannot be opened or is no database.
    explicit SqliteConnection(const AliasConfig& config);
    ~SqliteConnection() override;

    QString location() const override { return m_config.path; }
    void checkFile() const override;

    void run(const QString& sql, const QVariant* values, qsizetype count, const RowHandler& row,
             QStringList* columns) override;
    int changes() const override;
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
    void setWaitObserver(WaitObserver observer) override;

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

    QVariant storedDate(QDate date) const override;
    QString dayOf(const QString& column) const override;
    QString dayOnOrAfter(const QString& column, const QString& parameter) const override;
    QString dateTextIsKnown(const QString& textColumn) const override;
    QString sameDay(const QString& dateColumn, const QString& textColumn) const override;
    QString wholeTable(const QString& quotedTable) const override;

private:
    struct BusyWait;
    DataError::Kind kindOf(int code) const;
    QVariant singleValue(const QString& sql);

    sqlite3* m_connection = nullptr;
    std::optional<FileIdentity> m_file; // the file opened, which its path may lead away from
    std::unique_ptr<SqliteStatements> m_statements;
    std::unique_ptr<BusyWait> m_busyWait;
    WaitObserver m_waitObserver;
    qint64 m_statementsRun = 0;
    bool m_inTransaction = false;
};
