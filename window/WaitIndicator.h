#pragma once

#include "Database.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>

class QDialog;
class QWidget;

// Shows, within half a second of a command starting to wait for another desktop's lock, that the window waits
// for another user: a small modal dialog with a busy cursor and a button to stop waiting. The window repaints
// meanwhile; the dialog goes when the wait is over.
class WaitIndicator : public QObject
{
    Q_OBJECT

public:
    explicit WaitIndicator(QWidget* window);
    ~WaitIndicator() override;

    // To be given to each database the window uses.
    WaitObserver observer();

    // How long a wait lasts before it shows; tests shorten it.
    static void setShowAfter(int milliseconds);

private:
    bool waiting(int waitedMs);
    void ended();

    QWidget* m_window;
    std::unique_ptr<QDialog> m_dialog;
    bool m_stopRequested = false;
};
