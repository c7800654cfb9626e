#include "RecordedHours.h"

#include "ResultRow.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace RecordedHours {

std::optional<double> in(const ResultRow& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    const QVariant value = row.value(column);
    bool ok = false;
    // A number is taken as it is; only text is read as a number, which then must be nothing else ("5 h" is not).
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
                        value.typeId() == QMetaType::Int;
    const double hours = number ? value.toDouble(&ok) : value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(hours) && hours >= 0 ? std::optional(hours) : std::nullopt;
}

double median(QList<double>& values)
{
    const qsizetype middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    if (values.size() % 2 == 1)
        return values.at(middle);
    const double upper = values.at(middle);
    const double lower = *std::max_element(values.begin(), values.begin() + middle);
    return (lower + upper) / 2;
}

} // namespace RecordedHours
