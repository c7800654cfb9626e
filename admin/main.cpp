#include "AdminCommands.h"
#include "Translations.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Words shared with the window, such as those of the daily schedule's state column, follow the locale.
    Translations::install(QLocale(), Translations::folders(QCoreApplication::applicationDirPath()));
    return AdminCommands::run(QCoreApplication::arguments().mid(1));
}
