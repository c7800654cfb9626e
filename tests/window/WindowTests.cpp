/*
 * Creates the application and the test objects, and hands them all to one runner, whose result
 * becomes the exit status.
 */
#include "WindowTests.h"

#include "TestRunner.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("inspection-planner"));
    // Sends the standard folders to test locations, so it has to come before any test looks up a
    // path.
    QStandardPaths::setTestModeEnabled(true);
    const auto layout = createLayoutTests();
    const auto startUp = createStartUpTests();
    const auto commands = createCommandTests();
    const auto dailyGrid = createDailyGridTests();
    const auto translations = createTranslationTests();
    const auto printExport = createPrintExportTests();
    const auto firstStart = createFirstStartTests();
    const auto serverConnections = createServerConnectionTests();
    // The runner gets plain pointers; the objects stay owned by the locals above until it has
    // returned.
    return runTestObjects(argc, argv,
                          {layout.get(), startUp.get(), commands.get(), dailyGrid.get(), translations.get(),
                           printExport.get(), firstStart.get(), serverConnections.get()});
}
