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
    std::sort(values.begin(), values.end());
    return medianOfAscending(values.constData(), values.size());
}

double medianOfAscending(const double* values, qsizetype count)
{
    const qsizetype middle = count / 2;
    return count % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace RecordedHours
