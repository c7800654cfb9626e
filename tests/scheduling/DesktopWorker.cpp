#include "AliasConfig.h"
#include "DataError.h"
#include "DataModule.h"
#include "PreScheduler.h"
#include "ScheduleSaving.h"

#include <QCoreApplication>
#include <QTextStream>

// One desktop running one command of the window on the databases of the INI file given: "save" saves its
// pre-schedule, "pre-schedule FROM TO" pre-schedules every responsibility over that range. The rows appended or
// written go to standard output; a failure goes to standard error with exit status 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool save = arguments.size() == 3 && arguments.at(2) == QLatin1String("save");
    const bool preScheduling = arguments.size() == 5 && arguments.at(2) == QLatin1String("pre-schedule");
    if (!save && !preScheduling) {
        QTextStream(stderr) << "usage: desktop-worker INI_PATH save | desktop-worker INI_PATH pre-schedule FROM TO\n";
        return 2;
    }
    try {
        DataModule data(AliasResolver::fromFile(arguments.at(1)));
        const int rows =
            save ? savePreSchedule(data) : preSchedule(data, {}, arguments.at(3), arguments.at(4)).rowsWritten;
        QTextStream(stdout) << rows << '\n';
        return 0;
    } catch (const DataError& error) {
        QTextStream(stderr) << error.message() << '\n';
        return 1;
    }
}
