#pragma once

#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <memory>

class QProgressDialog;
class QWidget;

// Feedback for work that runs on the window's thread: nothing for short work; once the work has lasted a
// moment, a modal progress dialog with a Cancel button that asks the work to stop.
class LongWorkProgress
{
public:
    LongWorkProgress(QWidget* parent, QString label);
    ~LongWorkProgress();
    LongWorkProgress(const LongWorkProgress&) = delete;
    LongWorkProgress& operator=(const LongWorkProgress&) = delete;

    // Reports how much is done; returns false once the user has cancelled.
    bool update(int done, int total);

    // How long work runs before the dialog shows; tests shorten it.
    static void setShowAfter(std::chrono::milliseconds delay);

private:
    QWidget* m_parent;
    QString m_label;
    QElapsedTimer m_started;
    std::unique_ptr<QProgressDialog> m_dialog;
};
