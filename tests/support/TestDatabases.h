#pragma once

#include "AliasConfig.h"
#include "DataModule.h"
#include "FixtureRows.h"
#include "ServerSchema.h"
#include "TestBackend.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

struct TestConfiguration;

// A fresh pair of databases: the local one a SQLite file in a temporary folder, the shared one a SQLite file there
// too or a schema of its own on the test server. The window's data components work on them; fixture rows go
// straight into the tables through rows().
class TestDatabases
{
public:
    TestDatabases();
    // The shared database in a schema of its own on another server, reached as its administrator (OwnTestServer).
    explicit TestDatabases(const AliasConfig& server);
    ~TestDatabases();
    TestDatabases(const TestDatabases&) = delete;
    TestDatabases& operator=(const TestDatabases&) = delete;

    QString folder() const { return m_dir.path(); }
    // The shared schema on the test server (empty on SQLite).
    QString schema() const;
    // SQLite: the embedded default on the folder, files and tables created when missing. PostgreSQL: the schema.
    DatabaseAliases aliases() const;
    // The same databases named by a databases.ini in the folder, as a site configures them: nothing is created.
    QString configurationFile();
    DatabaseAliases configuredAliases();
    // Another desktop's configuration: the same shared database, its own local file, its own busy timeout.
    QString configurationFileFor(const QString& localPath, int busyTimeoutMs);
    // The window's data components; created on first use, and then holding the local database as a window does.
    DataModule& data();
    // Fixture rows, and the connections they go through.
    FixtureRows& rows() { return *m_rows; }
    Database& shared() { return m_rows->shared(); }
    Database& local() { return m_rows->local(); }
    // The shared database's server as its administrator; only on PostgreSQL.
    Database& serverAdministrator();

private:
    TestConfiguration configuration(const QString& localPath, std::optional<int> busyTimeoutMs) const;
    void createFiles();

    QTemporaryDir m_dir;
    std::optional<AliasConfig> m_server;          // the administrator's connection, on PostgreSQL
    std::unique_ptr<Database> m_ownAdministrator; // on a server other than the test command's
    std::unique_ptr<ServerSchema> m_schema;
    std::unique_ptr<FixtureRows> m_rows;
    std::unique_ptr<DataModule> m_data;
};
