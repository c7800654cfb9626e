#pragma once

#include "InspectionKey.h"

#include <QString>

class Database;
class RecordedResults;
class ResultRow;

// Whether a daily row's inspection is done: a result records the same member, equipment, kind and calendar day.
namespace DailyRowDone {

// A column for a statement over the daily schedule as "d": 1 done, 0 not, null when the engine cannot tell the
// row's day and the one rule must decide. Throws DataError when a table cannot be found.
QString column(Database& shared);

// The answer for a row read with column() at that position, asking the rule where the engine could not tell.
bool isDone(const ResultRow& row, int column, RecordedResults& recorded, const InspectionKey& key,
            const QString& dateText);

} // namespace DailyRowDone
