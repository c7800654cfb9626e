/*
 * Turns a database's wait callbacks into a dialog the user can cancel. While the wait lasts, one
 * callback receives the elapsed milliseconds, builds the dialog once the shared threshold is
 * reached, and answers whether to go on waiting; the other takes the dialog down.
 */
#include "WaitIndicator.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
int& showAfter()
{
    static int milliseconds = 500;
    return milliseconds;
}
} // namespace

void WaitIndicator::setShowAfter(int milliseconds)
{
    showAfter() = milliseconds;
}

WaitIndicator::WaitIndicator(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

WaitIndicator::~WaitIndicator()
{
    ended();
}

// Both lambdas capture this, so the indicator must outlive any use of the returned observer.
WaitObserver WaitIndicator::observer()
{
    return {[this](int waitedMs) { return waiting(waitedMs); },
            [this] {
                ended();
            }};
}

bool WaitIndicator::waiting(int waitedMs)
{
    // With the default of 500, a call with 499 returns here and one with 500 goes on to show the
    // dialog.
    if (waitedMs < showAfter())
        return true;
    if (!m_dialog) {
        // Clears a click left from an earlier wait, which would otherwise end this one at once.
        m_stopRequested = false;
        m_dialog = std::make_unique<QDialog>(m_window);
        m_dialog->setObjectName(QStringLiteral("waitIndicator"));
        m_dialog->setWindowTitle(QStringLiteral("檢查預定排程"));
        m_dialog->setWindowModality(Qt::WindowModal);
        auto* text = new QLabel(tr("Waiting for another user to finish with the shared data…"), m_dialog.get());
        auto* stop = new QPushButton(tr("Stop waiting"), m_dialog.get());
        stop->setObjectName(QStringLiteral("stopWaiting"));
        connect(stop, &QPushButton::clicked, this, [this] { m_stopRequested = true; });
        auto* layout = new QVBoxLayout(m_dialog.get());
        layout->addWidget(text);
        layout->addWidget(stop, 0, Qt::AlignRight);
        m_dialog->show();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    // The dialog is modal: only its button takes input, and every window repaints.
    QCoreApplication::processEvents();
    return !m_stopRequested;
}

void WaitIndicator::ended()
{
    // Without a dialog no override cursor was pushed, so restoring here could pop one set
    // elsewhere.
    if (!m_dialog)
        return;
    QApplication::restoreOverrideCursor();
    m_dialog.reset();
}
