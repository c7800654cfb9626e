#include "SchedulingTests.h"
#include "TestRunner.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const auto preScheduler = createPreSchedulerTests();
    return runTestObjects(argc, argv, {preScheduler.get()});
}
