/*
 * Runs the planner's main window under test control, either as a window the fixture owns or
 * through a whole program start in runPlannerOnce(). The fixture replaces two pieces of global
 * state, the clock and the dialog responder, before the window exists and puts them back after it
 * is gone. Dialog calls made by the window land in the fixture's lists, and their answers come
 * from its public fields, which a test sets beforehand.
 */
#include "WindowFixture.h"

#include "Clock.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "ModelRows.h"
#include "PlannerApplication.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <future>

WindowFixture::WindowFixture(QDate today)
{
    Clock::setToday(today);
    // The callbacks capture this, so the fixture must stay at one address and outlive its use as
    // responder; hence it cannot be copied.
    Dialogs::setResponder(Dialogs::Responder{[this](const QString& message) {
                                                 // The message is recorded before whileReporting
                                                 // runs, so the hook already finds it in errors.
                                                 errors << message;
                                                 if (whileReporting)
                                                     whileReporting();
                                             },
                                             [this](const QString& question) {
                                                 questions << question;
                                                 return answer;
                                             },
                                             [this](const QString& message) { notices << message; },
                                             [this](const QString& question) {
                                                 questions << question;
                                                 return storeChoice;
                                             },
                                             [this](const QString& text) {
                                                 questions << text;
                                                 // Each call uses up one prepared choice: with a list
                                                 // of one, the second question is answered with Quit.
                                                 return firstStartChoices.isEmpty() ? Dialogs::FirstStartChoice::Quit
                                                                                    : firstStartChoices.takeFirst();
                                             },
                                             [this] {
                                                 return chosenConfigurationFile;
                                             }});
}

WindowFixture::~WindowFixture()
{
    // The window goes first, so that anything it asks or dates while closing still meets the
    // test's responder and clock.
    m_window.reset();
    Dialogs::setResponder(std::nullopt);
    Clock::setToday(std::nullopt);
}

TForm1& WindowFixture::window()
{
    // The configuration is made here, so busyTimeoutMs has an effect only if set before the first
    // call. After destroyWindow() the next call builds a new window on the same databases.
    if (!m_window)
        m_window = std::make_unique<TForm1>(
            AliasResolver::fromFile(db.configurationFileFor(db.folder() + "/Local_DB.db", busyTimeoutMs)));
    return *m_window;
}

bool WindowFixture::showAndActivate()
{
    window().show();
    window().activateWindow();
    // The activation's handler runs inside the activation itself.
    return QTest::qWaitForWindowActive(&window());
}

void WindowFixture::openCalendars()
{
    for (const char* button : {"Button3", "Button4"})
        find<QAbstractButton>(button)->click();
}

void WindowFixture::lockTable(Database& other, const QString& table)
{
    // LOCK TABLE holds only within a transaction, and ACCESS EXCLUSIVE makes even plain reads of
    // the table wait. The other branch locks the whole database, so there the table name is not
    // used.
    if (onPostgresql()) {
        other.begin(Database::Access::Write);
        other.execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
    } else {
        other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    }
}

void WindowFixture::holdSavingLock(Database& other)
{
    other.begin(Database::Access::Write);
    other.lockFor("saving the pre-schedule");
}

QStringList WindowFixture::gridRows(const char* gridName)
{
    return modelRows(*find<QAbstractItemView>(gridName)->model());
}

int runPlannerOnce(const std::function<void()>& whileOpen)
{
    QTimer endLoop;
    endLoop.setSingleShot(true);
    // The timer is started before the program but fires only once an event loop runs. Waiting for
    // the future below blocks this thread without running one, so whileOpen cannot be called while
    // the databases are still being opened.
    QObject::connect(&endLoop, &QTimer::timeout, [&] {
        if (whileOpen)
            whileOpen();
        QApplication::closeAllWindows();
        QCoreApplication::exit(99);
    });
    endLoop.start(0);
    const int status = runPlanner(std::async(std::launch::async, &openDatabasesAhead).get());
    // If runPlanner() returned without running an event loop, the timer is still pending.
    endLoop.stop();
    return status;
}

QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator found(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        QFile file(found.next());
        // The key is the path as the iterator gave it, starting with the folder passed in. A file
        // that cannot be opened keeps its entry with a marker as content, so it is not mistaken
        // for a missing one.
        files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return files;
}

TraditionalChinese::TraditionalChinese()
{
    Translations::install(QLocale(QStringLiteral("zh_TW")), Translations::folders(PLANNER_BINARY_FOLDER));
}

// Removes every translator that is a direct child of the application, not just those of this
// object, so two such objects must not overlap in time.
TraditionalChinese::~TraditionalChinese()
{
    // Deleting a translator uninstalls it.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}
