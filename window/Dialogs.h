#pragma once

#include "DataError.h"

#include <QCoreApplication>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

// The application's reports and questions: the only place that shows messages to the user.
namespace Dialogs {

// The error report: what happened in plain words, with the technical detail one click away; the window goes on.
// Work the planner stopped is reported as information.
void showError(QWidget* parent, const DataError& error);
// The same for a failure that has only a technical text.
void showError(QWidget* parent, const QString& detail);
// A message the planner must read, about work that ended otherwise than asked.
void showNotice(QWidget* parent, const QString& message);
// The report when the window cannot be created; also written to standard error.
void showStartupError(const DataError& error);
// An OK/Cancel question; true for OK.
bool confirm(QWidget* parent, const QString& question);

// Whether to store a changed row before the window closes.
enum class StoreChoice
{
    Store,
    Discard,
    KeepOpen,
};
StoreChoice askToStore(QWidget* parent, const QString& question);

// What to start on when nothing is configured.
enum class FirstStartChoice
{
    Demo,
    ConfigurationFile,
    EmptyDatabases,
    Quit,
};
FirstStartChoice askFirstStart(const QString& configurationFile, const QString& dataFolder);
// The configuration file the planner picks; empty when cancelled.
QString chooseConfigurationFile();

// While a responder is installed no dialog opens: tests answer in place of the user. An error reaches it as the
// report's sentences, a line break, and the detail; so does a report of stopped work, as a notice.
struct Responder
{
    std::function<void(const QString& message)> error;
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& message)> notice;
    std::function<StoreChoice(const QString& question)> store;
    std::function<FirstStartChoice(const QString& text)> firstStart;
    std::function<QString()> configurationFile;
};
void setResponder(std::optional<Responder> responder);

// The handler boundary: a failure inside an event handler becomes an error report, and the window goes on.
template <typename Action> void reportingErrors(QWidget* parent, Action&& action)
{
    try {
        action();
    } catch (const DataError& error) {
        showError(parent, error);
    } catch (const std::exception& error) {
        showError(parent, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace Dialogs
