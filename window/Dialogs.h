#pragma once

#include "DataError.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

// The application's reports and questions: the only place that shows messages to the user.
namespace Dialogs {

// The default error report: a message box with the failure's message, after which the window goes on.
void showError(QWidget* parent, const QString& message);
// A message the planner must read, about work that ended otherwise than asked.
void showNotice(QWidget* parent, const QString& message);
// The report when the window cannot be created; also written to standard error.
void showStartupError(const QString& message);
// An OK/Cancel question; true for OK.
bool confirm(QWidget* parent, const QString& question);

// While a responder is installed no dialog opens: tests answer in place of the user.
struct Responder
{
    std::function<void(const QString& message)> error;
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& message)> notice;
};
void setResponder(std::optional<Responder> responder);

// The handler boundary: a failure inside an event handler becomes an error report, and the window goes on.
template <typename Action> void reportingErrors(QWidget* parent, Action&& action)
{
    try {
        action();
    } catch (const DataError& error) {
        showError(parent, error.message());
    } catch (const std::exception& error) {
        showError(parent, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace Dialogs
