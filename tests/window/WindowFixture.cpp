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
        m_window = std::make_unique<TForm1>(db.configuredAliases());
    return *m_window;
}

bool WindowFixture::showAndActivate()
{
    window().show();
    window().activateWindow();
    // The activation's handler runs inside the activation itself.
    return QTest::qWaitForWindowActive(&window());
}

QStringList WindowFixture::gridRows(const char* gridName)
{
    return modelRows(*find<QAbstractItemView>(gridName)->model());
}
