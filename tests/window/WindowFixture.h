#pragma once

#include "Dialogs.h"
#include "TForm1.h"
#include "TestDatabases.h"

#include <QAbstractItemView>
#include <QDate>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>

// The real main window on a fresh pair of test databases, with today fixed and the dialogs answered in place of
// the user: error reports and notices are collected, questions (every one recorded) get the prepared answer.
class WindowFixture
{
public:
    explicit WindowFixture(QDate today = QDate(2011, 4, 28));
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    TestDatabases db;
    QStringList errors;
    // Called as each error report is shown, to look at the window behind it.
    std::function<void()> whileReporting;
    QStringList notices;
    QStringList questions;
    bool answer = true;
    Dialogs::StoreChoice storeChoice = Dialogs::StoreChoice::KeepOpen;
    // The answers to the first start's question, one for each time it is asked; then Quit.
    QList<Dialogs::FirstStartChoice> firstStartChoices;
    QString chosenConfigurationFile;
    // How long the window's statements wait for another user's lock; set before the window is created.
    int busyTimeoutMs = 10000;

    // Created on first use, not shown.
    TForm1& window();
    // Closes and destroys the window, as the program does when it ends; the databases stay.
    void destroyWindow() { m_window.reset(); }
    // Shows the window and waits for its first activation, which runs the activation handler. False when it never
    // became active.
    bool showAndActivate();
    // Shows both calendars as their buttons do; a calendar is made when first shown.
    void openCalendars();

    template <typename Widget> Widget* find(const char* name)
    {
        return window().findChild<Widget*>(QLatin1String(name));
    }

    // Another desktop taking a lock that keeps this window's statements on a table waiting; released by COMMIT.
    static void lockTable(Database& other, const QString& table);
    // Another desktop in the middle of a save, holding what makes other saves wait; released by COMMIT.
    static void holdSavingLock(Database& other);

    // The rows a grid shows, as "a|b|c|d" in display order.
    QStringList gridRows(const char* gridName);

private:
    std::unique_ptr<TForm1> m_window;
};

// Runs the program as main() does, its databases opened ahead on another thread; a window that opens is looked at
// by whileOpen and closed again at once, so that the status is then 99. Returns the status of runPlanner().
int runPlannerOnce(const std::function<void()>& whileOpen = {});

// Every file in a folder and below, with its content.
QMap<QString, QByteArray> filesIn(const QString& folder);

// The texts of the window in Traditional Chinese while it lives, as under a zh_TW desktop.
class TraditionalChinese
{
public:
    TraditionalChinese();
    ~TraditionalChinese();
    TraditionalChinese(const TraditionalChinese&) = delete;
    TraditionalChinese& operator=(const TraditionalChinese&) = delete;
};
