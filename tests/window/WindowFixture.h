#pragma once

#include "TForm1.h"
#include "TestDatabases.h"

#include <QAbstractItemView>
#include <QDate>
#include <QStringList>
#include <memory>

// The real main window on a fresh pair of test databases, with today fixed and the dialogs answered in place of
// the user: error reports are collected, questions get the next prepared answer.
class WindowFixture
{
public:
    explicit WindowFixture(QDate today = QDate(2011, 4, 28));
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    TestDatabases db;
    QStringList errors;
    QStringList notices;
    QStringList questions;
    bool answer = true;
    // How long the window's statements wait for another user's lock; set before the window is created.
    int busyTimeoutMs = 10000;

    // Created on first use, not shown.
    TForm1& window();
    // Shows the window and waits for its first activation, which runs the activation handler. False when it never
    // became active.
    bool showAndActivate();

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
