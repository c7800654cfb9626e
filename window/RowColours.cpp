#include "RowColours.h"

#include "Fonts.h"

std::optional<QColor> fontColourOf(DailyRowState state)
{
    switch (state) {
    case DailyRowState::Ordinary:
        return std::nullopt;
    case DailyRowState::Planned:
        return Fonts::kBlue;
    case DailyRowState::Done:
        return QColor(255, 0, 0);
    }
    return std::nullopt;
}
