#pragma once

#include "InspectionKey.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;
struct BoardFigures;
struct OverdueWork;

// One line of the board's overdue list: a responsibility past its due date, or a daily row dated before today with
// no result (planned, not done).
struct OverdueLine
{
    InspectionKey key;
    std::optional<QDate> lastDone;
    std::optional<QDate> due; // a missed daily row: its day
    std::optional<int> days;  // none: never done
    std::optional<QDate> planned;
    bool missedRow = false;
};

// The lines of the overdue list: never done first, then most overdue first; ties keep responsibilities before missed
// rows, each in member, equipment and kind order.
QList<OverdueLine> overdueLines(const OverdueWork& work);

// The board's views as CSV through the project's writer (UTF-8 with a byte-order mark, spreadsheet-safe cells),
// dates in the stored form. Throw DataError when the device does not take every byte.
namespace BoardExport {

// One line per inspector and day.
QStringList figuresTitles();
void writeFigures(const BoardFigures& figures, QIODevice& output);
QStringList overdueTitles();
void writeOverdue(const QList<OverdueLine>& lines, QIODevice& output);

// Hours as the board writes them: 7.5, 8.
QString hoursText(qint64 milliHours);
// The weekday as a calendar heads its column: 一 … 日.
QString weekday(QDate day);

} // namespace BoardExport
