#pragma once

#include "Selection.h"
#include "TableFilter.h"

#include <optional>

class DataModule;

// The daily view's condition: the date between the start and end date texts (both inclusive, compared as the
// stored text, whose order is date order), then each chosen selector's value, all joined by "and".
TableFilter dailyFilter(const Selection& selection, const QString& startText, const QString& endText);

// What a daily view shows, as a printout's title tells it: the selection and date texts its filter was made from.
struct DailyQuery
{
    Selection selection;
    QString startText;
    QString endText;
};
// Nothing for a filter dailyFilter() did not make.
std::optional<DailyQuery> dailyQueryOf(const TableFilter& filter);

// Settles the row being edited in the daily view (stored when changed, dropped when a new row is unchanged), puts
// the filter on Table6 and reopens it. Throws DataError; when the row in edit cannot be stored, the previous
// filter stays in force.
void applyDailyFilter(DataModule& data, const Selection& selection, const QString& startText, const QString& endText);
