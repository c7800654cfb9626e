#pragma once

#include <QList>
#include <optional>

class ResultRow;

// How the hours a result records are read, and what an inspection's recorded hours amount to.
namespace RecordedHours {

// The hours in a column of a row: nothing when null, no number, not finite or negative.
std::optional<double> in(const ResultRow& row, int column);
// The median of a list that is not empty; the list's order changes.
double median(QList<double>& values);
// The median of so many values, not none, in ascending order.
double medianOfAscending(const double* values, qsizetype count);

} // namespace RecordedHours
