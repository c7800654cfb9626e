#include "AliasConfig.h"
#include "DataError.h"
#include "DataModule.h"
#include "ScheduleSaving.h"

#include <QCoreApplication>
#include <QTextStream>

// One desktop saving its pre-schedule: the databases come from the INI file given, the rows appended go to
// standard output, a failure goes to standard error with exit status 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: save-worker INI_PATH\n";
        return 2;
    }
    try {
        DataModule data(AliasResolver::fromFile(arguments.at(1)));
        const int appended = savePreSchedule(data);
        QTextStream(stdout) << appended << '\n';
        return 0;
    } catch (const DataError& error) {
        QTextStream(stderr) << error.message() << '\n';
        return 1;
    }
}
