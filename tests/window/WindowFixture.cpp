#include "WindowFixture.h"

#include "Clock.h"
#include "Dialogs.h"
#include "ModelRows.h"

#include <QTest>

WindowFixture::WindowFixture(QDate today)
{
    Clock::setToday(today);
    Dialogs::setResponder(Dialogs::Responder{[this](const QString& message) { errors << message; },
                                             [this](const QString& question) {
                                                 questions << question;
                                                 return answer;
                                             },
                                             [this](const QString& message) {
                                                 notices << message;
                                             }});
}

WindowFixture::~WindowFixture()
{
    m_window.reset();
    Dialogs::setResponder(std::nullopt);
    Clock::setToday(std::nullopt);
}

TForm1& WindowFixture::window()
{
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

void WindowFixture::lockTable(Database& other, const QString& table)
{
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
