#include "AdminCommands.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return AdminCommands::run(QCoreApplication::arguments().mid(1));
}
