/*
 * Builds the error's texts once, at construction, so that its getters only return stored parts.
 * Wrapping an error puts a new outcome in front and carries the failure, engine text and kind over
 * unchanged.
 */
#include "DataError.h"

namespace {
QString compose(const QString& what, const QString& engineText)
{
    const QString reason = engineText.trimmed();
    return reason.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, reason);
}
} // namespace

DataError::DataError(const QString& what, const QString& engineText, Kind kind)
    : std::runtime_error(compose(what, engineText).toStdString())
    , m_message(compose(what, engineText))
    , m_failure(what)
    , m_engineText(engineText.trimmed())
    , m_kind(kind)
{
}

DataError::DataError(const QString& outcome, const DataError& cause)
    : std::runtime_error(compose(outcome, cause.message()).toStdString())
    , m_message(compose(outcome, cause.message()))
    , m_outcome(cause.outcome().isEmpty() ? outcome : outcome + u'\n' + cause.outcome())
    , m_failure(cause.failure())
    , m_engineText(cause.engineText())
    , m_kind(cause.kind())
{
}
