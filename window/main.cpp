#include "PlannerApplication.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("inspection-planner"));
    // Lets the desktop match the window to our desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("inspection-planner"));
    Translations::install(QLocale(), Translations::folders(QCoreApplication::applicationDirPath()));
    return runPlanner();
}
