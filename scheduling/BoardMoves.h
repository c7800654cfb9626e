#pragma once

#include "InspectionKey.h"
#include "InspectorLoads.h"

#include <QDate>
#include <QString>
#include <optional>

class DataModule;

// A planned daily row moved from one day to another of the same inspector.
struct PlannedMove
{
    InspectionKey key;
    QString fromText; // the row's date as the daily schedule stores it
    QDate to;
};

// What the planner should confirm before a move: the day is no working day, or the hours go over the capacity.
struct MoveConcerns
{
    bool nonWorkingDay = false;
    QString dayName; // the calendar's name of the day, when it lists one
    std::optional<MilliHours> capacity;
    MilliHours bookedAfter = 0; // the inspector's booked hours on the day with the row moved there

    bool overCapacity() const { return capacity && bookedAfter > *capacity; }
    bool any() const { return nonWorkingDay || overCapacity(); }
};

namespace BoardMoves {

// Throws DataError when the shared database cannot be read.
MoveConcerns concernsOf(DataModule& data, const PlannedMove& move, MilliHours hours, QDate today);

// Moves the row in one write transaction holding the daily schedule's lock: the row must still stand on its day, not
// be done, and the new date pass the daily grid's checks; a row of the same inspection on the new day already is
// refused rather than doubled. Returns the new date's text. Throws DataError saying why when nothing was changed: the
// row is done or gone, the date is refused, the lock stayed taken, the connection was lost.
QString move(DataModule& data, const PlannedMove& move);

} // namespace BoardMoves
