/*
 * Writes the board's figures and its overdue list as CSV, a title line first and then one record
 * after another straight to the device. The title functions and the writers belong together: the
 * cells of each record have to stay in the order of the titles. A value that is not known becomes
 * an empty cell, never a zero.
 */
#include "BoardExport.h"

#include "BoardFigures.h"
#include "Csv.h"
#include "DateText.h"
#include "OverdueLines.h"

namespace BoardExport {

namespace {

QString dateOf(const std::optional<QDate>& day)
{
    return day ? DateText::format(*day) : QString();
}

} // namespace

QString hoursText(qint64 milliHours)
{
    return QString::number(hoursOf(milliHours));
}

QString weekday(QDate day)
{
    // Qt counts weekdays from Monday as 1 to Sunday as 7, so Wednesday is 3 and reads index 2, 三.
    // An invalid date gives 0 and would index before the text; the day must be valid.
    static const QString weekdays = QStringLiteral("一二三四五六日");
    return weekdays.at(day.dayOfWeek() - 1);
}

QStringList figuresTitles()
{
    return {QStringLiteral("人員帳號"),   QStringLiteral("日期"),     QStringLiteral("預定"),    QStringLiteral("完成"),
            QStringLiteral("逾期未完成"), QStringLiteral("預定工時"), QStringLiteral("可用工時")};
}

void writeFigures(const BoardFigures& figures, QIODevice& output)
{
    Csv::Writer writer(output, Csv::Cells::ForSpreadsheets);
    writer.write(figuresTitles());
    for (const BoardRow& row : figures.rows) {
        for (int column = 0; column < figures.dayCount(); ++column) {
            const QDate day = figures.dayAt(column);
            const BoardDay& cell = row.days.at(column);
            // No capacity leaves the cell empty, whereas a day off for an inspector with a known
            // capacity writes 0.
            const std::optional<MilliHours> capacity = figures.capacityOn(row, day);
            writer.write({row.member, DateText::format(day), QString::number(cell.planned), QString::number(cell.done),
                          QString::number(cell.late), hoursText(cell.booked),
                          capacity ? hoursText(*capacity) : QString()});
        }
    }
}

QStringList overdueTitles()
{
    return {QStringLiteral("人員帳號"), QStringLiteral("設備代號"), QStringLiteral("檢查項目"),
            QStringLiteral("上次完成"), QStringLiteral("應檢日期"), QStringLiteral("逾期天數"),
            QStringLiteral("已排日期")};
}

void writeOverdue(const OverdueLines& lines, QIODevice& output)
{
    Csv::Writer writer(output, Csv::Cells::ForSpreadsheets);
    writer.write(overdueTitles());
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Each line is fetched only when its turn comes and dropped after it is written.
        const OverdueLine line = lines.at(index);
        writer.write({line.key.member, line.key.equipment, line.key.kind, dateOf(line.lastDone), dateOf(line.due),
                      line.days ? QString::number(*line.days) : QString(), dateOf(line.planned)});
    }
}

} // namespace BoardExport
