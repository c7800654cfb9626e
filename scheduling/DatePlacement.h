#pragma once

#include "InspectorLoads.h"
#include "ReasonTrail.h"
#include "WorkingCalendar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The rules a run places dates by, beyond the due date and the 30-hour rule. With none in force a run places
// exactly the dates the due dates give.
struct PlacementRules
{
    enum class Holidays
    {
        Later,   // a date on a non-working day moves to the next working day
        Earlier, // to the previous one, never before the range start
    };

    const WorkingCalendar* calendar = nullptr; // none, or one without days: every day works
    Holidays holidays = Holidays::Later;
    InspectorLoads* loads = nullptr; // when levelling is on: the inspectors' days, booked as rows are placed
    int horizonDays = 60;            // how far past the range end a date may move before it is placed there
    QDate today = {};                // for the days a row stands overdue

    bool moveDates() const { return (calendar && calendar->isConfigured()) || loads; }
};

// What a run knows of one responsibility when it places its dates.
struct PlacementInput
{
    QString member = {};
    int frequencyDays = 0;
    std::optional<QDate> latest = {};
    // Days from the range start on whose recorded hours on this responsibility exceed 30 (the Part's workload
    // rule), ascending, with the hours.
    QList<std::pair<QDate, double>> overbooked = {};
    MilliHours plannedHours = 0;
    // Days the daily schedule holds this inspection on, planned and not yet done: its hours are booked there.
    QList<qint64> alreadyPlanned = {}; // Julian days, ascending
};

struct PlacedDate
{
    QDate date;
    ReasonTrail reason;
};

// The dates of one responsibility between start and end (both inclusive): the first is the latest result plus the
// frequency, or the start when that is not later (or there is no result); each date then moves on while more than
// 30 hours are recorded on it, off non-working days, and off days the inspector's hours are taken, and the next is
// the date placed plus the frequency. A date moved past the end is still placed. A date that finds no day within the
// horizon is placed at the horizon and flagged. A frequency that is not positive gives no dates. Placed dates are
// booked in the rules' loads.
QList<PlacedDate> placeDates(const PlacementInput& input, QDate start, QDate end, const PlacementRules& rules);
