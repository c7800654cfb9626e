#pragma once

#include "AliasConfig.h"

#include <QTest>

class Database;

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
Database& testServerAdministrator();
