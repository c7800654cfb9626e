#include "Dialogs.h"

#include <QMessageBox>
#include <cstdio>

namespace Dialogs {

namespace {
const QString kCaption = QStringLiteral("檢查預定排程");

std::optional<Responder>& responder()
{
    static std::optional<Responder> installed;
    return installed;
}
} // namespace

void setResponder(std::optional<Responder> installed)
{
    responder() = std::move(installed);
}

void showError(QWidget* parent, const QString& message)
{
    if (responder() && responder()->error) {
        responder()->error(message);
        return;
    }
    QMessageBox::critical(parent, kCaption, message);
}

void showNotice(QWidget* parent, const QString& message)
{
    if (responder() && responder()->notice) {
        responder()->notice(message);
        return;
    }
    QMessageBox::warning(parent, kCaption, message);
}

void showStartupError(const QString& message)
{
    std::fprintf(stderr, "inspection-planner: %s\n", qPrintable(message));
    showError(nullptr, message);
}

bool confirm(QWidget* parent, const QString& question)
{
    if (responder() && responder()->confirm)
        return responder()->confirm(question);
    return QMessageBox::question(parent, QStringLiteral("Confirm"), question, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace Dialogs
