/*
 * Runs the scheduling test objects in one process: each factory hands over a QObject that main
 * keeps alive while runTestObjects works through the raw pointers.
 */
#include "SchedulingTests.h"

#include "TestRunner.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Switches QStandardPaths to its test locations, so it has to come before anything asks for a
    // path.
    QStandardPaths::setTestModeEnabled(true);
    const auto preScheduler = createPreSchedulerTests();
    const auto saving = createScheduleSavingTests();
    const auto dailyView = createDailyViewTests();
    const auto equivalence = createEquivalenceTests();
    const auto reliability = createReliabilityTests();
    const auto viewExport = createViewExportTests();
    const auto rowCheck = createDailyRowCheckTests();
    const auto placementRules = createPlacementRulesTests();
    return runTestObjects(argc, argv,
                          {preScheduler.get(), saving.get(), dailyView.get(), equivalence.get(), reliability.get(),
                           viewExport.get(), rowCheck.get(), placementRules.get()});
}
