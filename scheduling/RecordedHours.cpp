#include "RecordedHours.h"

#include "ResultRow.h"

#include <algorithm>
#include <cmath>

namespace RecordedHours {

std::optional<double> in(const ResultRow& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    bool ok = false;
    const double hours = row.value(column).toString().trimmed().toDouble(&ok);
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
