/*
 * Settles where to export and what to print: through the installed Responder if it has the
 * matching function, otherwise through a modal Qt dialog.
 */
#include "OutputDialogs.h"

#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace OutputDialogs {

namespace {
std::optional<Responder>& responder()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::optional<Responder> installed;
    return installed;
}
} // namespace

void setResponder(std::optional<Responder> installed)
{
    responder() = std::move(installed);
}

QString chooseExportFile(QWidget* parent, const QString& caption, const QString& suggestedPath)
{
    if (responder() && responder()->exportFile)
        return responder()->exportFile(suggestedPath);
    QFileDialog dialog(parent, caption, suggestedPath, QStringLiteral("CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void previewPrintout(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter& printer)>& paint)
{
    if (responder() && responder()->print) {
        // Here paint runs once, or not at all when print returns false.
        if (responder()->print(printer))
            paint(printer);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    // The lambda holds paint by reference, which stays valid because exec() returns before this
    // function does.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

} // namespace OutputDialogs
