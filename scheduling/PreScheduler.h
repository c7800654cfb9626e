#pragma once

#include "Responsibilities.h"
#include "Selection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DataModule;

// Called after each responsibility with how many are done of all; returning false stops the run there.
using PreScheduleProgress = std::function<bool(int done, int total)>;

// A kind whose responsibilities were not pre-scheduled, and its frequency as stored.
struct SkippedKind
{
    QString kind;
    QString frequency; // empty when there is none
};

struct PreScheduleOutcome
{
    int responsibilities = 0; // matching the selection
    int done = 0;             // responsibilities worked through
    int rowsWritten = 0;
    bool stopped = false;            // the progress callback asked to stop
    QList<SkippedKind> skippedKinds; // without a positive frequency, each once, as met
};

// Works out the due inspection dates of every responsibility matching the selection between the start and end
// date texts (both inclusive), from its latest recorded result, stepping by its kind's frequency and moving a
// date later while more than 30 hours are booked on it, and writes them into the pre-schedule, which it empties
// first. A kind without a positive frequency schedules nothing, and the outcome names it. The shared database is
// read as one snapshot.
// Afterwards, failed or not, the pre-schedule view shows what the pre-schedule holds.
//
// Throws DataError: before anything is touched when a date text is not a date or the shared database's file was
// removed or replaced since it was opened; otherwise where the failure
// happened, keeping the rows written before it, and saying what the pre-schedule holds now.
PreScheduleOutcome preSchedule(DataModule& data, const Selection& selection, const QString& startText,
                               const QString& endText, const PreScheduleProgress& progress = {});

// The due dates of one responsibility between start and end: the first is the latest result plus the frequency,
// or the start when that is not later (or there is no result); each date moves one day on while it is overbooked,
// and the next is the date written plus the frequency. A date moved past the end is still due. A frequency that
// is not positive gives no dates.
QList<QDate> dueDates(int frequencyDays, std::optional<QDate> latestResult, QDate start, QDate end,
                      const QList<QDate>& overbookedDays);
