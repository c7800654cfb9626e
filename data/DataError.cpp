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
    , m_kind(kind)
{
}

DataError::DataError(const QString& context, const DataError& cause)
    : DataError(context, cause.message(), cause.kind())
{
}
