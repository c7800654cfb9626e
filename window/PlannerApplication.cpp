#include "PlannerApplication.h"

#include "Dialogs.h"
#include "TForm1.h"

#include <QApplication>
#include <QScreen>

int runPlanner()
{
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>(AliasResolver::resolve());
    } catch (const DataError& error) {
        Dialogs::showStartupError(error);
        return 1;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    form->show();
    form->activateWindow();
    return QApplication::exec();
}
