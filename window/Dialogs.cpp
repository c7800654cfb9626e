#include "Dialogs.h"

#include "ErrorReport.h"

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

void report(QWidget* parent, const QString& sentences, const QString& detail)
{
    if (responder() && responder()->error) {
        responder()->error(sentences + u'\n' + detail);
        return;
    }
    ErrorReport(parent, sentences, detail).exec();
}
} // namespace

void setResponder(std::optional<Responder> installed)
{
    responder() = std::move(installed);
}

void showError(QWidget* parent, const DataError& error)
{
    report(parent, ErrorReport::sentencesFor(error), error.message());
}

void showError(QWidget* parent, const QString& detail)
{
    report(parent, ErrorReport::sentencesFor(DataError(detail)), detail);
}

void showNotice(QWidget* parent, const QString& message)
{
    if (responder() && responder()->notice) {
        responder()->notice(message);
        return;
    }
    QMessageBox::warning(parent, kCaption, message);
}

void showStartupError(const DataError& error)
{
    std::fprintf(stderr, "inspection-planner: %s\n", qPrintable(error.message()));
    report(nullptr,
           QCoreApplication::translate("Dialogs", "The window cannot open.") + u'\n' +
               ErrorReport::sentencesFor(error, QCoreApplication::translate("Dialogs", "A database could not be "
                                                                                       "opened; the details say which "
                                                                                       "and why.")),
           error.message());
}

bool confirm(QWidget* parent, const QString& question)
{
    if (responder() && responder()->confirm)
        return responder()->confirm(question);
    return QMessageBox::question(parent, QStringLiteral("Confirm"), question, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace Dialogs
