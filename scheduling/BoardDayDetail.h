#pragma once

#include "InspectionKey.h"
#include "InspectorLoads.h"
#include "Selection.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

class DataModule;

// One inspection of an inspector's day on the planning board.
struct BoardInspection
{
    enum class Status
    {
        Planned,
        Done,
        Late, // not done, on a day before today
    };

    InspectionKey key;
    QDate day;
    QString dateText; // as the daily schedule stores it
    Status status = Status::Planned;
    MilliHours hours = 0;          // the inspection's planned hours
    std::optional<QDate> due = {}; // the latest result before the day plus the kind's frequency; none: never done
    // Why the pre-schedule placed it on the day, in the planner's words; empty when the local pre-schedule holds no
    // trail for it.
    QStringList reason = {};
};

// The daily rows of one inspector on one day, with the selection's equipment and kind, in equipment and kind order.
// Throws DataError when a database cannot be read.
QList<BoardInspection> readBoardDay(DataModule& data, const Selection& selection, const QString& member, QDate day,
                                    QDate today);
