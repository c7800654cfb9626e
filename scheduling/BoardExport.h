#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QIODevice;
class OverdueLines;
struct BoardFigures;

// The board's views as CSV through the project's writer (UTF-8 with a byte-order mark, spreadsheet-safe cells),
// dates in the stored form. Throw DataError when the device does not take every byte.
namespace BoardExport {

// One line per inspector and day.
QStringList figuresTitles();
void writeFigures(const BoardFigures& figures, QIODevice& output);
QStringList overdueTitles();
// Line by line, never holding the list's text.
void writeOverdue(const OverdueLines& lines, QIODevice& output);

// Hours as the board writes them: 7.5, 8.
QString hoursText(qint64 milliHours);
// The weekday as a calendar heads its column: 一 … 日.
QString weekday(QDate day);

} // namespace BoardExport
