#include "PlannerApplication.h"

#include "DataModule.h"
#include "DemoSet.h"
#include "Dialogs.h"
#include "FirstStart.h"
#include "Fonts.h"
#include "LocalDatabaseGuard.h"
#include "TForm1.h"
#include "Translations.h"

#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <future>
#include <thread>

namespace {

// What to start on: the configuration in force, or, with nothing configured, what the planner chooses. Nothing
// when the planner chooses to quit.
std::optional<DatabaseAliases> databasesToStartOn()
{
    if (!FirstStart::isNeeded())
        return AliasResolver::resolve();
    for (;;) {
        try {
            switch (Dialogs::askFirstStart(AliasResolver::configurationFile(), AliasResolver::defaultDataFolder())) {
            case Dialogs::FirstStartChoice::Demo:
                return AliasResolver::fromFile(DemoSet::create(FirstStart::demoFolder()));
            case Dialogs::FirstStartChoice::ConfigurationFile:
                if (const QString chosen = Dialogs::chooseConfigurationFile(); !chosen.isEmpty())
                    return FirstStart::adoptConfiguration(chosen);
                // The file dialog was cancelled: this leaves the switch, and the loop asks again.
                break;
            case Dialogs::FirstStartChoice::EmptyDatabases:
                return FirstStart::createEmptyDatabases();
            case Dialogs::FirstStartChoice::Quit:
                return std::nullopt;
            }
        } catch (const DataError& error) {
            // The choice failed; the planner chooses again.
            Dialogs::showError(nullptr, error);
        }
    }
}

std::unique_ptr<TForm1> openWindow(const DatabaseAliases& databases)
{
    // A second attempt follows only after a takeover. It stands in the handler, so whatever it
    // throws, another lock included, goes to the caller instead of asking again.
    try {
        return std::make_unique<TForm1>(databases);
    } catch (const LockedOnAnotherComputer& lock) {
        const QString question =
            lock.outcome() + QStringLiteral("\n\n") +
            QCoreApplication::translate("PlannerApplication",
                                        "If that window no longer runs (its computer was switched off or crashed), "
                                        "this window can take the lock over. Do so only when you are sure: two "
                                        "windows on one local database delete each other's pre-schedule.\n\n"
                                        "Is the window on %1 closed, and shall this window take the lock over?")
                .arg(lock.host());
        if (!Dialogs::confirm(nullptr, question))
            throw;
        LocalDatabaseGuard::takeOver(lock);
        return std::make_unique<TForm1>(databases);
    }
}

} // namespace

std::unique_ptr<WindowDatabases> openDatabasesAhead()
{
    try {
        if (FirstStart::isNeeded())
            return nullptr;
        return std::make_unique<WindowDatabases>(AliasResolver::resolve(), Database::SetUp::Later);
    } catch (const std::exception&) {
        // A refused opening has changed no file, so the window's own attempt meets what this one met.
        return nullptr;
    }
}

int runPlanner(std::unique_ptr<WindowDatabases> openedAhead)
{
    std::unique_ptr<TForm1> form;
    try {
        if (openedAhead) {
            form = std::make_unique<TForm1>(std::move(openedAhead));
        } else {
            const std::optional<DatabaseAliases> databases = databasesToStartOn();
            if (!databases)
                return 0;
            form = openWindow(*databases);
        }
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

int plannerMain(int argc, char** argv)
{
    // Both read while the application connects to the display, each on a thread of its own: the window needs the
    // databases as soon as the application is made, the fonts only once its first control is.
    std::jthread fontConfiguration(&Fonts::readConfiguration);
    std::future<std::unique_ptr<WindowDatabases>> ahead = std::async(std::launch::async, &openDatabasesAhead);
    QApplication app(argc, argv);
    fontConfiguration.join();
    {
        // The accessibility bridge connects to the session bus, which the first control would otherwise wait for
        // alone; Qt's font database is filled meanwhile.
        std::jthread fontDatabase(&Fonts::readDatabase);
        QAccessible::isActive();
    }
    Fonts::nameStandIns();
    QApplication::setApplicationName(QStringLiteral("inspection-planner"));
    // Lets the desktop match the window to our desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("inspection-planner"));
    Translations::install(QLocale(), Translations::folders(QCoreApplication::applicationDirPath()));
    return runPlanner(ahead.get());
}
