#pragma once

#include "Selection.h"

#include <QDate>
#include <QString>
#include <functional>

class DataModule;

// Called after each responsibility with how many are done of all; returning false stops the run there.
using PreScheduleProgress = std::function<bool(int done, int total)>;

// One row of the responsibilities query: who inspects which equipment with which kind, and how often.
struct Responsibility
{
    QString member;
    QString equipment;
    QString kind;
    int frequencyDays = 0;
};

struct PreScheduleOutcome
{
    int responsibilities = 0; // matching the selection
    int rowsWritten = 0;
    bool stopped = false; // the progress callback asked to stop
};

// Works out the due inspection dates of every responsibility matching the selection between the start and end
// date texts (both inclusive), from its latest recorded result, stepping by its kind's frequency and moving a
// date later while more than 30 hours are booked on it, and writes them into the pre-schedule, which it empties
// first. A kind without a positive frequency schedules nothing.
//
// Throws DataError: before anything is touched when a date text is not a date; otherwise where the failure
// happened, keeping the rows written before it. The pre-schedule view is reopened only after a complete or
// stopped run.
PreScheduleOutcome preSchedule(DataModule& data, const Selection& selection, const QString& startText,
                               const QString& endText, const PreScheduleProgress& progress = {});

// Writes the due dates of one responsibility between start and end, from its latest result date text (empty
// when it has none): the first date is the latest result plus the frequency, or the start when that is not later,
// and each date moves one day on while more than 30 hours are booked on it. Returns the rows written.
// Throws DataError when the latest result is not a date or the data layer fails.
int scheduleResponsibility(DataModule& data, const Responsibility& responsibility, const QString& latestResult,
                           QDate start, QDate end);
