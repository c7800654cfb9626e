#pragma once

#include "AliasConfig.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throwaway PostgreSQL server of a test's own, started with the test command's script (PLANNER_TEST_PG_SERVER),
// so that the test can stop and restart it without cutting off the other test executables that share the test
// command's server meanwhile. While it runs, its password is in the password file libpq reads, beside the shared
// server's. Stopped and removed when destroyed.
class OwnTestServer
{
public:
    OwnTestServer();
    ~OwnTestServer();
    OwnTestServer(const OwnTestServer&) = delete;
    OwnTestServer& operator=(const OwnTestServer&) = delete;

    bool isRunning() const { return m_running; }
    // Why it is not running, or why the last restart failed.
    const QString& failure() const { return m_failure; }
    // The server's administrator, as the shared server's is named by testServerAlias().
    AliasConfig administrator() const;

    // Stops the server (fast: its clients' connections end) and starts it again. Returns false on a failure.
    bool restart();

private:
    bool runScript(const QStringList& arguments, QByteArray* output = nullptr);

    QString m_script;
    QString m_folder;
    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_database;
    QTemporaryDir m_passwords;
    QByteArray m_previousPasswordFile;
    QString m_failure;
    bool m_running = false;
};
