#pragma once

#include "RecordedResults.h"

#include <QColor>
#include <optional>

// The font colour of a daily row, on screen and on paper: red for a done inspection, blue for a planned one, none
// (the ordinary colours) for a row without equipment.
std::optional<QColor> fontColourOf(DailyRowState state);
