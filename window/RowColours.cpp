/*
 * Maps the states of rows and days to fixed colours; an empty optional means that the state has no
 * colour of its own.
 */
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
    // Reached for a value outside the enumeration; with no default case above, a compiler can warn
    // about an enumerator left out.
    return std::nullopt;
}

QColor lateColour()
{
    return QColor(230, 120, 0);
}

QColor nonWorkingDayShade()
{
    return QColor(216, 216, 216);
}

QColor todayFrame()
{
    return QColor(0, 128, 0);
}

std::optional<QColor> loadColour(DayLoad load)
{
    switch (load) {
    case DayLoad::None:
        return std::nullopt;
    case DayLoad::Under:
        return QColor(120, 200, 120);
    case DayLoad::Full:
        return QColor(240, 200, 40);
    case DayLoad::Over:
        return QColor(160, 0, 160);
    }
    return std::nullopt;
}
