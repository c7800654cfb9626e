#pragma once

#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

// The dialogs of printing and export: where to export to, and Qt's print preview.
namespace OutputDialogs {

// Asks where to save an export, starting at a suggested file; empty when the planner cancels.
QString chooseExportFile(QWidget* parent, const QString& caption, const QString& suggestedPath);

// Shows a printout in Qt's print preview, from which the planner prints it (to a PDF file when no printer is
// installed). paint draws the printout on the printer it is given, for the preview and again for printing; it must
// not throw.
void previewPrintout(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter& printer)>& paint);

// While a responder is installed no dialog opens: tests answer in place of the user.
struct Responder
{
    std::function<QString(const QString& suggestedPath)> exportFile;
    // Stands for the preview and the planner's choice in it: sets the printer up (to write a PDF file, say) and
    // returns true to print on it, false to close the preview without printing.
    std::function<bool(QPrinter& printer)> print;
};
void setResponder(std::optional<Responder> responder);

} // namespace OutputDialogs
