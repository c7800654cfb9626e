/*
 * Prints the board as one table, followed by a work sheet for each inspector. print() turns both
 * into the same Table structure, and paintTable() lays it out and breaks it into pages. The
 * painter and the firstPage flag are passed through all the tables of a job, so each table starts
 * on a page of its own without a blank one in front.
 */
#include "BoardPrinter.h"

#include "BoardExport.h"
#include "BoardModel.h"
#include "Fonts.h"

#include <QPainter>
#include <QPrinter>

namespace {

struct Table
{
    QStringList title;
    QStringList headers;
    QList<QStringList> rows;
    // Needs one entry per column, since the widths made from it decide how many cells are drawn.
    QList<int> weights; // relative widths of the columns
};

// Draws a table from the top of a new page on, going on to further pages under its title and headers.
void paintTable(QPainter& painter, QPrinter& printer, const Table& table, bool& firstPage)
{
    const QRect page = painter.viewport();
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height() + metrics.height() / 2;
    int totalWeight = 0;
    for (int weight : table.weights)
        totalWeight += weight;
    QList<int> widths;
    // Weights of 3, 2 and 2 on a page 700 wide give 300, 200 and 200. Rounding down can leave a
    // few pixels free at the right edge but never runs over it.
    for (int weight : table.weights)
        widths << page.width() * weight / std::max(1, totalWeight);

    qsizetype next = 0;
    // The body runs at least once, so a table without rows still prints its title and headers.
    do {
        // A printer starts with a page ready, so a new one is asked for only from the second page
        // of the job on.
        if (!firstPage)
            printer.newPage();
        firstPage = false;
        int y = 0;
        for (const QString& line : table.title) {
            painter.drawText(QRect(0, y, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
        const auto drawRow = [&](const QStringList& cells, bool bold) {
            QFont font = painter.font();
            // Set on each row, because the painter keeps the font: the first row after the headers
            // has to switch bold off again.
            font.setBold(bold);
            painter.setFont(font);
            int x = 0;
            for (qsizetype column = 0; column < widths.size(); ++column) {
                const QRect cell(x, y, widths.at(column), lineHeight);
                painter.drawRect(cell);
                // The text is cut to the width left by the margin of 3 on either side. A row with
                // too few cells gets empty boxes.
                painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                 metrics.elidedText(cells.value(column), Qt::ElideRight, cell.width() - 6));
                x += widths.at(column);
            }
            y += lineHeight;
        };
        drawRow(table.headers, true);
        while (next < table.rows.size() && y + lineHeight <= page.height())
            drawRow(table.rows.at(next++), false);
    } while (next < table.rows.size());
}

} // namespace

BoardPrinter::BoardPrinter(const BoardFigures& figures, QList<InspectorSheet> sheets, QString selectionLine,
                           PrintedYears years)
    : m_figures(figures)
    , m_sheets(std::move(sheets))
    , m_selectionLine(std::move(selectionLine))
    , m_years(years)
{
}

QStringList BoardPrinter::rangeTitle(const QString& what) const
{
    return {QStringLiteral("%1 %2 – %3")
                .arg(what, InspectorSheets::printedDate(m_figures.from, m_years),
                     InspectorSheets::printedDate(m_figures.to, m_years)),
            m_selectionLine};
}

void BoardPrinter::print(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont font = Fonts::sans();
    // More than a week of columns needs the smaller type to fit the page width.
    font.setPointSizeF(m_figures.dayCount() > 7 ? 6 : 9);
    painter.setFont(font);
    bool firstPage = true;

    // The member column has weight 3 against 2 for each day, so five days make 13 parts.
    Table view{rangeTitle(QStringLiteral("計畫看板")), {QStringLiteral("人員帳號")}, {}, {3}};
    for (int column = 0; column < m_figures.dayCount(); ++column) {
        view.headers << BoardModel::dayTitle(m_figures.dayAt(column));
        view.weights << 2;
    }
    for (const BoardRow& row : m_figures.rows) {
        QStringList cells{row.member};
        for (int column = 0; column < m_figures.dayCount(); ++column) {
            const BoardDay& day = row.days.at(column);
            const std::optional<MilliHours> capacity = m_figures.capacityOn(row, m_figures.dayAt(column));
            // Two planned, one done and none late start the cell with 2/1/0. Without a capacity
            // the slash after the booked hours is left out too.
            cells << QStringLiteral("%1/%2/%3 %4%5")
                         .arg(day.planned)
                         .arg(day.done)
                         .arg(day.late)
                         .arg(BoardExport::hoursText(day.booked),
                              capacity ? QStringLiteral("/") + BoardExport::hoursText(*capacity) : QString());
        }
        view.rows << cells;
    }
    view.title << QStringLiteral("預定/完成/逾期未完成 預定工時/可用工時");
    paintTable(painter, printer, view, firstPage);

    // The work sheets have a fixed set of columns, so they return to 9 points however many days
    // the board covers.
    font.setPointSizeF(9);
    painter.setFont(font);
    for (const InspectorSheet& sheet : m_sheets) {
        Table table{rangeTitle(QStringLiteral("檢查工作單")), InspectorSheets::titles(), {}, {4, 3, 3, 2, 3, 2, 3, 4}};
        // Replaces the selection line, the second of the two lines from rangeTitle(), with the
        // inspector's name.
        table.title[1] = QStringLiteral("人員帳號：%1").arg(sheet.member);
        for (const InspectorSheet::Line& line : sheet.lines)
            table.rows << InspectorSheets::texts(line, m_years);
        paintTable(painter, printer, table, firstPage);
    }
    painter.end();
}
