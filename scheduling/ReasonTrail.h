#pragma once

#include "InspectorLoads.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Why a pre-schedule row stands on its day, as the run that placed it saw it: the latest result (or none), the
// frequency, the due date and each move with its cause. It is kept with the row as a short code and told in the
// planner's words when shown, so that what a supervisor reads later is what the run saw, not a new computation.
struct ReasonTrail
{
    enum class Cause
    {
        Overdue,       // due before the range starts: placed on the range start
        NonWorkingDay, // the day is not a working day
        Capacity,      // the inspector's hours that day were taken
        Workload,      // more than 30 hours recorded on the responsibility that day
        Horizon,       // no day could take it before the horizon: placed there, flagged
    };
    struct Move
    {
        Cause cause = Cause::Overdue;
        QDate from = {};         // the day it moved away from
        QString name = {};       // NonWorkingDay: the calendar's name of the day; empty for the weekday rule
        MilliHours booked = 0;   // Capacity: booked that day before it
        MilliHours capacity = 0; // Capacity: the inspector's hours
        double hours = 0;        // Workload: hours recorded that day
        int days = 0;            // Overdue: days overdue, as of the day of the run

        friend bool operator==(const Move&, const Move&) = default;
    };

    std::optional<QDate> latest = {}; // none: never done
    int frequencyDays = 0;
    std::optional<QDate> due = {}; // none: never done, and placed on the range start
    QList<Move> moves = {};
    bool alreadyPlanned = false; // the daily schedule held it on that day already: its hours were booked there

    // The code kept with the row, and the trail read back from one; nothing for a code that is no trail (empty,
    // or written by something else).
    // One letter per step: L latest (empty: never done), F frequency, D due, P already planned; moves R overdue,
    // W non-working day, C capacity, O workload, Z horizon, each with the day it moved from, in the date text.
    QByteArray encode() const;
    // The same, appended to what the code holds.
    void encode(QByteArray& code) const;
    static std::optional<ReasonTrail> decode(const QString& code);
    // The trail in the planner's words, one line per step, ending with the day it was placed on.
    QStringList describe(const QString& member, QDate placed) const;
    // Only the steps that moved it from its due date (and whether it stood planned there already): why it is not
    // on the due date; empty when it is.
    QStringList movesDescribed(const QString& member, QDate placed) const;
    // The days it stands overdue as of the day of the run; nothing when it was not overdue.
    std::optional<int> daysOverdue() const;
    // Whether it could not be placed before the horizon.
    bool atHorizon() const;

    friend bool operator==(const ReasonTrail&, const ReasonTrail&) = default;
};
