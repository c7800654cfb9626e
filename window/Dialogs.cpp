/*
 * Puts messages and questions to the user, or to an installed responder in the user's place. The
 * functions share one optional Responder, held in responder() and replaced by setResponder(). Each
 * looks for the callback that fits its question and otherwise opens a modal dialog, blocking until
 * it is answered. Callbacks are checked one by one, so a responder that lacks one still lets that
 * dialog open. The error reports meet in report(), which picks the callback by severity.
 */
#include "Dialogs.h"

#include "ErrorReport.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace Dialogs {

namespace {
const QString kCaption = QStringLiteral("檢查預定排程");

std::optional<Responder>& responder()
{
    // A local static is built at first use, so it does not depend on the order in which other
    // statics are initialised. It starts empty, which means dialogs.
    static std::optional<Responder> installed;
    return installed;
}

void report(QWidget* parent, const QString& sentences, const QString& detail,
            ErrorReport::Severity severity = ErrorReport::Severity::Error)
{
    if (responder()) {
        // Severity Error goes to the error callback, any other severity to notice. If the chosen
        // callback is empty, the other is not tried and the report opens as a dialog.
        const auto& answer = severity == ErrorReport::Severity::Error ? responder()->error : responder()->notice;
        if (answer) {
            answer(sentences + u'\n' + detail);
            return;
        }
    }
    ErrorReport(parent, sentences, detail, severity).exec();
}
} // namespace

void setResponder(std::optional<Responder> installed)
{
    // Replaces the whole responder, without merging callbacks into the previous one; std::nullopt
    // brings the dialogs back.
    responder() = std::move(installed);
}

void showError(QWidget* parent, const DataError& error)
{
    report(parent, ErrorReport::sentencesFor(error), ErrorReport::detailOf(error),
           error.kind() == DataError::Kind::Stopped ? ErrorReport::Severity::Information
                                                    : ErrorReport::Severity::Error);
}

void showError(QWidget* parent, const QString& detail)
{
    // The text is wrapped in a DataError just to obtain the plain sentences; the detail is passed
    // on unchanged.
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
    // Written before the report, which may block on a dialog, and whether or not a responder is
    // installed.
    std::fprintf(stderr, "inspection-planner: %s\n", qPrintable(error.message()));
    report(nullptr,
           QCoreApplication::translate("Dialogs", "The window cannot open.") + u'\n' +
               ErrorReport::sentencesFor(error, QCoreApplication::translate("Dialogs", "A database could not be "
                                                                                       "opened; the details say which "
                                                                                       "and why.")),
           ErrorReport::detailOf(error));
}

bool confirm(QWidget* parent, const QString& question)
{
    if (responder() && responder()->confirm)
        return responder()->confirm(question);
    // Cancel is the default button, so Enter declines, and closing the box or pressing Escape also
    // gives false.
    return QMessageBox::question(parent, QStringLiteral("Confirm"), question, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

StoreChoice askToStore(QWidget* parent, const QString& question)
{
    if (responder() && responder()->store)
        return responder()->store(question);
    QMessageBox box(QMessageBox::Question, kCaption, question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return StoreChoice::Store;
    case QMessageBox::Discard:
        return StoreChoice::Discard;
    // Cancel, Escape and closing the box all end here, so a dismissed question neither stores nor
    // drops the row.
    default:
        return StoreChoice::KeepOpen;
    }
}

FirstStartChoice askFirstStart(const QString& configurationFile, const QString& dataFolder)
{
    // Built before the responder is asked, so a callback receives the same text as the dialog. The
    // three values go into one arg() call, which fills all places in a single pass: a folder named
    // "a%2b" keeps its name instead of having %2 replaced.
    const QString text =
        QCoreApplication::translate("Dialogs", "No database is configured yet. The tool looks for its configuration "
                                               "in %1, or in the file that the environment variable %2 names, and "
                                               "for databases in %3; it found none.\n\n"
                                               "The demo holds sample members, equipment, kinds and results, dated "
                                               "around today. A configuration file you choose (from your "
                                               "administrator, say) is copied to %1. Empty databases are created in "
                                               "%3, for your own data. Later starts open what you choose now.")
            .arg(QDir::toNativeSeparators(configurationFile), QStringLiteral("INSPECTION_PLANNER_DATABASES"),
                 QDir::toNativeSeparators(dataFolder));
    if (responder() && responder()->firstStart)
        return responder()->firstStart(text);
    QMessageBox box(QMessageBox::Information, kCaption, text, QMessageBox::NoButton);
    const QAbstractButton* demo =
        box.addButton(QCoreApplication::translate("Dialogs", "Open the demo"), QMessageBox::AcceptRole);
    const QAbstractButton* file =
        box.addButton(QCoreApplication::translate("Dialogs", "Choose a configuration file…"), QMessageBox::ActionRole);
    const QAbstractButton* empty =
        box.addButton(QCoreApplication::translate("Dialogs", "Create empty databases"), QMessageBox::ActionRole);
    // Escape and the title bar's close button count as Close, which matches none of the three
    // choices below and so ends in Quit.
    box.setEscapeButton(box.addButton(QMessageBox::Close));
    // The list is grouped by role with the accept role first, so this is the demo button and Enter
    // opens the demo.
    box.setDefaultButton(static_cast<QPushButton*>(box.buttons().constFirst()));
    box.exec();
    // For buttons added with their own text the result of exec() is not a standard button, so the
    // clicked button is compared by pointer.
    if (box.clickedButton() == demo)
        return FirstStartChoice::Demo;
    if (box.clickedButton() == file)
        return FirstStartChoice::ConfigurationFile;
    if (box.clickedButton() == empty)
        return FirstStartChoice::EmptyDatabases;
    return FirstStartChoice::Quit;
}

QString chooseConfigurationFile()
{
    if (responder() && responder()->configurationFile)
        return responder()->configurationFile();
    // Whether the picked file holds a usable configuration is not checked here; the path is
    // returned as chosen.
    return QFileDialog::getOpenFileName(
        nullptr, QCoreApplication::translate("Dialogs", "Choose a configuration file"), QDir::homePath(),
        QCoreApplication::translate("Dialogs", "Database configuration (*.ini);;All files (*)"));
}

} // namespace Dialogs
