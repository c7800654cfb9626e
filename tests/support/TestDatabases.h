#pragma once

#include "AliasConfig.h"
#include "DataModule.h"

#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// The engine behind "standard1" in this test run: PLANNER_TEST_BACKEND=postgresql runs the tests on the server the
// test command started (named by the PLANNER_TEST_PG_* variables); anything else runs them on SQLite.
bool onPostgresql();
// Skips the current test on a backend where it does not apply.
#define SKIP_ON_POSTGRESQL(why)                                                                                        \
    if (onPostgresql())                                                                                                \
    QSKIP(why)
#define SKIP_ON_SQLITE(why)                                                                                            \
    if (!onPostgresql())                                                                                               \
    QSKIP(why)

// A SQLite file under an alias, as a configuration names it.
AliasConfig sqliteAlias(const QString& alias, const QString& path, bool createIfMissing = false);

// The test server's connection for a role, and a connection to it as its administrator.
AliasConfig testServerAlias(const QString& alias, const QString& schema, const QString& user = {});

// A fresh pair of databases: the local one a SQLite file in a temporary folder, the shared one a SQLite file there
// too or a schema of its own on the test server. The window's data components work on them, and fixture rows are
// written straight into the tables through connections of their own.
class TestDatabases
{
public:
    TestDatabases();
    // The shared database in a schema of its own on another server, reached as its administrator (OwnTestServer).
    explicit TestDatabases(const AliasConfig& server);
    ~TestDatabases();

    QString folder() const { return m_dir.path(); }
    // The shared schema on the test server (empty on SQLite).
    QString schema() const { return m_schema; }
    // SQLite: the embedded default on the folder, files and tables created when missing. PostgreSQL: the schema.
    DatabaseAliases aliases() const;
    // The same databases named by a databases.ini in the folder, as a site configures them: nothing is created.
    QString configurationFile();
    DatabaseAliases configuredAliases();
    // Another desktop's configuration: the same shared database, its own local file, its own busy timeout.
    QString configurationFileFor(const QString& localPath, int busyTimeoutMs);
    // The window's data components; created on first use, and then holding the local database as a window does.
    DataModule& data();
    // Connections for fixtures, which never hold the local database.
    Database& shared();
    Database& local();

    void addKind(const QString& kind, const QVariant& frequencyDays);
    // A member responsible for an equipment that needs a kind; the kind is added with the frequency when new.
    void addResponsibility(const QString& member, const QString& equipment, const QString& kind,
                           const QVariant& frequencyDays = 7);
    void addResult(const QString& member, const QString& equipment, const QString& kind, const QVariant& storedDate,
                   const QVariant& hours = 1);
    void addDaily(const QString& member, const QString& equipment, const QString& kind, const QString& dateText);
    void addSchedule(const QString& member, const QString& equipment, const QString& kind, const QString& dateText);

    // Ends a server process of the shared database from the administrator's connection, as an operator or a broken
    // network would, and waits until it is gone. Returns whether there was such a process of this database.
    bool terminateServerProcess(qint64 pid);

    // Runs many fixture writes as one commit on the shared database, so large fixtures stay fast.
    void inOneTransaction(const std::function<void()>& writes);

    // Rows as "member|equipment|kind|date", in the table's own order.
    QStringList scheduleRows();
    QStringList dailyRows();

private:
    void createSchema();
    Database& administrator();

    QTemporaryDir m_dir;
    std::optional<AliasConfig> m_server;          // the administrator's connection, on PostgreSQL
    std::unique_ptr<Database> m_ownAdministrator; // on a server other than the test command's
    QString m_schema;
    std::unique_ptr<Database> m_shared;
    std::unique_ptr<Database> m_local;
    std::unique_ptr<DataModule> m_data;
};

// Joins the four values the way scheduleRows() and dailyRows() show a row.
QString entry(const QString& member, const QString& equipment, const QString& kind, const QString& date);
