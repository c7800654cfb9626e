#include "DateText.h"

#include "DataError.h"

#include <QRegularExpression>

namespace DateText {

QString format(QDate date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

std::optional<QDate> tryParse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{4})/(\d{1,2})/(\d{1,2})\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDate parse(const QString& text)
{
    if (const auto date = tryParse(text))
        return *date;
    throw DataError(QStringLiteral("\"%1\" is not a valid date (expected yyyy/mm/dd)").arg(text));
}

} // namespace DateText
