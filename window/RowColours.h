#pragma once

#include "BoardFigures.h"
#include "RecordedResults.h"

#include <QColor>
#include <optional>

// The font colour of a daily row, on screen and on paper: red for a done inspection, blue for a planned one, none
// (the ordinary colours) for a row without equipment.
std::optional<QColor> fontColourOf(DailyRowState state);

// The planning board's colours beside those of the rows: planned and not done on a day past, a day that is no
// working day, and an inspector's hours against the capacity.
QColor lateColour();
QColor nonWorkingDayShade();
QColor todayFrame();
std::optional<QColor> loadColour(DayLoad load);
