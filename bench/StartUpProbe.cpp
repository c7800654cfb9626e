// The planner's program as installed, telling the benchmark when its window is on screen. It links what the program
// links, no more, so that its start-up is the program's.

#include "PlannerApplication.h"
#include "ShownSignal.h"

#include <QCoreApplication>

namespace {

// Installed as the application object is made, before the program's own start-up work.
void watchForTheWindow()
{
    static ShownSignal shown(QStringLiteral("檢查預定排程"));
    qApp->installEventFilter(&shown);
}
Q_COREAPP_STARTUP_FUNCTION(watchForTheWindow)

} // namespace

int main(int argc, char** argv)
{
    return plannerMain(argc, argv);
}
