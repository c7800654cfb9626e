/*
 * Turns the run's environment variables into connection settings, reading them afresh at each
 * call. Only the administrator's connection is kept between calls.
 */
#include "TestBackend.h"

#include "Database.h"

bool onPostgresql()
{
    return qEnvironmentVariable("PLANNER_TEST_BACKEND") == QLatin1String("postgresql");
}

AliasConfig sqliteAlias(const QString& alias, const QString& path, bool createIfMissing)
{
    AliasConfig config;
    config.alias = alias;
    config.path = path;
    config.createIfMissing = createIfMissing;
    return config;
}

AliasConfig testServerAlias(const QString& alias, const QString& schema, const QString& user)
{
    AliasConfig config;
    config.alias = alias;
    config.driver = Driver::Postgresql;
    config.host = qEnvironmentVariable("PLANNER_TEST_PG_HOST");
    // Gives 0 when the variable is unset or not a number.
    config.port = qEnvironmentVariableIntValue("PLANNER_TEST_PG_PORT");
    config.database = qEnvironmentVariable("PLANNER_TEST_PG_DATABASE");
    // An empty user means the administrator, the role testServerAdministrator() connects with.
    config.user = user.isEmpty() ? qEnvironmentVariable("PLANNER_TEST_PG_USER") : user;
    config.schema = schema;
    if (config.host.isEmpty())
        qFatal("PLANNER_TEST_BACKEND=postgresql needs the server the test command starts (PLANNER_TEST_PG_HOST)");
    return config;
}

// Built at the first call rather than at program start, so a run that never asks for it needs no
// server variables.
Database& testServerAdministrator()
{
    // One connection for the whole run: every test creates and drops a schema through it.
    static Database administrator(testServerAlias(QStringLiteral("standard1"), {}));
    return administrator;
}
