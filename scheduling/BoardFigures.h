#pragma once

#include "InspectorLoads.h"
#include "ReadProgress.h"
#include "Selection.h"
#include "WorkingCalendar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class DataModule;

// One inspector's day on the planning board.
struct BoardDay
{
    int planned = 0; // daily rows of the selection on the day, done or not
    int done = 0;    // of those, the ones a result records on their day
    int late = 0;    // of those, the ones not done on a day before today
    // Hours booked: what the inspector's results record that day, and each daily row not done at its planned hours
    // (the kind's hours, else the median its results record, else one hour), whatever the selection.
    MilliHours booked = 0;
};

// How an inspector's booked hours stand against the capacity of a day.
enum class DayLoad
{
    None, // no capacity configured, or a day off with nothing booked
    Under,
    Full,
    Over,
};

struct BoardRow
{
    QString member;
    std::optional<MilliHours> capacity; // on a working day; none: unlimited
    QList<BoardDay> days;               // from the first day of the board on
};

// The planning board's figures for a span of days: one row per inspector (the members' list, restricted by the
// selection's member, and any other member the daily schedule names in the span), one figure per day. Read as one
// snapshot with one statement per table, holding the span's figures, never the tables.
struct BoardFigures
{
    QDate from;
    QDate to;
    QList<BoardRow> rows;
    WorkingCalendar calendar;

    int dayCount() const { return from.isValid() ? int(from.daysTo(to)) + 1 : 0; }
    QDate dayAt(int column) const { return from.addDays(column); }
    // The hours an inspector may work on a day: none when unlimited, nothing on a non-working day.
    std::optional<MilliHours> capacityOn(const BoardRow& row, QDate day) const;
    DayLoad loadOn(const BoardRow& row, int column) const;

    // Throws DataError when the shared database cannot be read or a stored planning value is bad.
    static BoardFigures read(DataModule& data, const Selection& selection, QDate from, QDate to, QDate today);
    // The same, telling progress before each statement and every few hundred rows within one; nothing when
    // progress asked to stop.
    static std::optional<BoardFigures> read(DataModule& data, const Selection& selection, QDate from, QDate to,
                                            QDate today, const ReadProgress& progress);
};
