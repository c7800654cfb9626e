#pragma once

#include "InspectionKey.h"
#include "Selection.h"

#include <QDate>
#include <QList>
#include <optional>

class DataModule;

// A responsibility whose due date is past with no later result, as of a day; or one never done at all.
struct OverdueResponsibility
{
    InspectionKey key;
    int frequencyDays = 0;
    std::optional<QDate> lastDone; // none: never done
    std::optional<QDate> due;      // none: never done
    int daysOverdue = 0;           // as of the day asked for; 0 for one never done
    std::optional<QDate> planned;  // the first daily row from that day on, if any
};

// A daily row dated before the day asked for with no result recorded for it: planned, not done.
struct MissedInspection
{
    InspectionKey key;
    QDate date;
    int daysOverdue = 0;
};

// What stands overdue as of a day, for a selection (an empty selector: no restriction). Responsibilities never done
// come first, then the others, most overdue first; missed daily rows, most overdue first. Ties keep the order of
// member, equipment and kind.
struct OverdueWork
{
    QList<OverdueResponsibility> responsibilities;
    QList<MissedInspection> missed;

    // Reads the shared database as one snapshot through the window's query components. Throws DataError, naming the
    // responsibility and the text when a result's date is no date, or a kind's frequency no whole number.
    static OverdueWork read(DataModule& data, const Selection& selection, QDate today);
};
