#include "TestBackend.h"
#include "TestExceptions.h"
#include "TestRegistry.h"

#include <QStandardPaths>
#include <cstdio>
#include <cstring>

#ifdef PLANNER_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// The main of every test executable: runs the test classes its files registered; the exit status counts the
// failures of all of them. A first argument naming a test class runs only that class, with the remaining arguments
// ("TestTable locate"). A run on PostgreSQL without the test command's server is skipped, not failed: only the test
// command sets one up.
int main(int argc, char** argv)
{
    TestApplication app(argc, argv);
#ifdef PLANNER_TEST_WIDGETS
    // Named as the program's main names it.
    TestApplication::setApplicationName(QStringLiteral("inspection-planner"));
#endif
    QStandardPaths::setTestModeEnabled(true);
    if (onPostgresql() && qEnvironmentVariableIsEmpty("PLANNER_TEST_PG_HOST")) {
        std::printf("SKIP: no PostgreSQL test server; ./scripts/test starts one\n");
        return 0;
    }
    const auto tests = TestRegistry::createAll();
    if (argc > 1) {
        for (const auto& test : tests) {
            if (std::strcmp(test->metaObject()->className(), argv[1]) == 0) {
                argv[1] = argv[0];
                return execCatchingExceptions(test.get(), argc - 1, argv + 1);
            }
        }
    }
    int failures = 0;
    for (const auto& test : tests)
        failures += execCatchingExceptions(test.get(), argc, argv);
    return failures;
}
