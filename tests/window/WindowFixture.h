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
    QStringList questions;
    bool answer = true;

    // Created on first use, not shown.
    TForm1& window();
    // Shows the window and waits for its first activation, which runs the activation handler. False when it never
    // became active.
    bool showAndActivate();

    template <typename Widget> Widget* find(const char* name)
    {
        return window().findChild<Widget*>(QLatin1String(name));
    }

    // The rows a grid shows, as "a|b|c|d" in display order, after reading every page.
    QStringList gridRows(const char* gridName);

private:
    std::unique_ptr<TForm1> m_window;
};
