#include "LongWorkProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
std::chrono::milliseconds& showAfter()
{
    static std::chrono::milliseconds delay{500};
    return delay;
}
} // namespace

void LongWorkProgress::setShowAfter(std::chrono::milliseconds delay)
{
    showAfter() = delay;
}

LongWorkProgress::LongWorkProgress(QWidget* parent, QString label)
    : m_parent(parent)
    , m_label(std::move(label))
{
    m_started.start();
}

LongWorkProgress::~LongWorkProgress() = default;

bool LongWorkProgress::update(int done, int total)
{
    if (!m_dialog) {
        // Until the dialog is up no events are processed, so the window cannot be used half-way through.
        if (m_started.elapsed() < showAfter().count())
            return true;
        m_dialog = std::make_unique<QProgressDialog>(m_label, QCoreApplication::translate("LongWorkProgress", "Cancel"),
                                                     0, total, m_parent);
        m_dialog->setWindowTitle(QStringLiteral("檢查預定排程"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    }
    m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    // The dialog is modal, so only it takes input meanwhile: its Cancel button.
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}
