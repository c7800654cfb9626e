#pragma once

#include "TestDatabases.h"
#include "TestExceptions.h"

#include <QObject>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Runs several test objects in one executable; the exit status counts the failures of all of them. A first
// argument naming a test class runs only that class, with the remaining arguments ("TestTable locate"). A run on
// PostgreSQL without the test command's server is skipped, not failed: only the test command sets one up.
inline int runTestObjects(int argc, char** argv, std::initializer_list<QObject*> tests)
{
    if (onPostgresql() && qEnvironmentVariableIsEmpty("PLANNER_TEST_PG_HOST")) {
        std::printf("SKIP: no PostgreSQL test server; ./scripts/test starts one\n");
        return 0;
    }
    if (argc > 1) {
        for (QObject* test : tests) {
            if (std::strcmp(test->metaObject()->className(), argv[1]) == 0) {
                argv[1] = argv[0];
                return execCatchingExceptions(test, argc - 1, argv + 1);
            }
        }
    }
    int failures = 0;
    for (QObject* test : tests)
        failures += execCatchingExceptions(test, argc, argv);
    return failures;
}
