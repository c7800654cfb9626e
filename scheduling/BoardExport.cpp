#include "BoardExport.h"

#include "BoardFigures.h"
#include "Csv.h"
#include "DateText.h"
#include "OverdueWork.h"

#include <algorithm>

QList<OverdueLine> overdueLines(const OverdueWork& work)
{
    QList<OverdueLine> lines;
    for (const OverdueResponsibility& item : work.responsibilities) {
        lines << OverdueLine{item.key,     item.lastDone,
                             item.due,     item.lastDone ? std::optional(item.daysOverdue) : std::nullopt,
                             item.planned, false};
    }
    for (const MissedInspection& item : work.missed)
        lines << OverdueLine{item.key, std::nullopt, item.date, item.daysOverdue, item.date, true};
    std::stable_sort(lines.begin(), lines.end(), [](const OverdueLine& a, const OverdueLine& b) {
        if (a.days.has_value() != b.days.has_value())
            return !a.days.has_value();
        return a.days.value_or(0) > b.days.value_or(0);
    });
    return lines;
}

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

void writeOverdue(const QList<OverdueLine>& lines, QIODevice& output)
{
    Csv::Writer writer(output, Csv::Cells::ForSpreadsheets);
    writer.write(overdueTitles());
    for (const OverdueLine& line : lines) {
        writer.write({line.key.member, line.key.equipment, line.key.kind, dateOf(line.lastDone), dateOf(line.due),
                      line.days ? QString::number(*line.days) : QString(), dateOf(line.planned)});
    }
}

} // namespace BoardExport
