/*
 * Paints a grid's rows on a QPrinter, page by page. print() measures the page in a Layout, has
 * PrintPages divide the rows into pages of linesPerPage lines, then draws each page from the title
 * down to the footer. Division and drawing share the same Layout numbers, so a line height must
 * change there and not in the drawing code. setUp() belongs before print(), because Layout
 * measures the page as it finds it.
 */
#include "GridPrinter.h"

#include "DataError.h"
#include "Fonts.h"
#include "OutputFileName.h"
#include "RowColours.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <numeric>

namespace {
constexpr double kTitlePoints = 15;
constexpr double kTextPoints = 10;
// A line is this many times the text's height, so that rows read apart.
constexpr double kLineSpacing = 1.4;
// Columns wider than this many grid columns together go on a page turned sideways.
constexpr double kPortraitShares = 5;
const QColor kHeadingBand(225, 225, 225);

QFont kaiAt(double points, bool bold)
{
    QFont font = Fonts::kai();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

// Where everything stands on a page, in the printer's pixels, from the top left of its printable area.
struct GridPrinter::Layout
{
    // The fonts are measured for the printer, so that their heights are in the same pixels as the
    // page rectangle; screen metrics would not match its resolution.
    Layout(QPrinter& printer, int titleLines, const QList<double>& shares)
        : titleFont(kaiAt(kTitlePoints, true))
        , textFont(kaiAt(kTextPoints, false))
        , boldFont(kaiAt(kTextPoints, true))
    {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        width = page.width();
        titleLine = QFontMetricsF(titleFont, &printer).height() * kLineSpacing;
        line = QFontMetricsF(textFont, &printer).height() * kLineSpacing;
        // With a title line of 150, a text line of 100 and two title lines, the column titles
        // start at 150 + 100 + 50 = 300 and the body at 300 + 100 + 25 = 425.
        columnTitlesTop = titleLine + (titleLines - 1) * line + line / 2;
        bodyTop = columnTitlesTop + line + line / 4;
        footerTop = page.height() - line;
        // Half a line stays free above the footer. In that example a page 5000 high has its footer
        // at 4900 and holds (4900 - 50 - 425) / 100 = 44 whole lines. The minimum of two leaves a
        // place for a heading and a row.
        linesPerPage = std::max(2, int((footerTop - line / 2 - bodyTop) / line));

        const double allShares = std::accumulate(shares.cbegin(), shares.cend(), 0.0);
        double left = 0;
        for (const double share : shares) {
            // Shares are relative: 1, 1 and 2 on a width of 800 give columns of 200, 200 and 400.
            const double columnWidth = width * share / allShares;
            cells << QRectF(left, 0, columnWidth, line);
            left += columnWidth;
        }
    }

    QFont titleFont;
    QFont textFont;
    QFont boldFont;
    double width = 0;
    double titleLine = 0;
    double line = 0;
    double columnTitlesTop = 0;
    double bodyTop = 0;
    double footerTop = 0;
    int linesPerPage = 2;
    QList<QRectF> cells; // each column's cell on a line starting at 0
};

namespace {

// Texts in the cells of a line, each cut short to its cell.
void drawCells(QPainter& painter, const QList<QRectF>& cells, double top, const QStringList& texts)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double padding = metrics.averageCharWidth() / 2;
    for (qsizetype i = 0; i < cells.size() && i < texts.size(); ++i) {
        // The padding on both sides keeps the texts of neighbouring columns apart, and the text is
        // cut to the width left inside it.
        const QRectF cell = cells.at(i).translated(0, top).adjusted(padding, 0, -padding, 0);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(texts.at(i), Qt::ElideRight, cell.width()));
    }
}

// Qt's preview records every page as a picture in memory; a printer or a PDF file takes pages as they come.
bool isPreview(QPainter& painter)
{
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture;
}

} // namespace

// The rows are kept by reference, so the reader must outlive this object.
GridPrinter::GridPrinter(ViewReader& rows, QList<PrintDay> days, QStringList title)
    : m_rows(rows)
    , m_days(std::move(days))
    , m_title(std::move(title))
{
}

bool GridPrinter::isWide(const ViewReader& rows)
{
    const QList<double> shares = rows.columnShares();
    // Shares of exactly 5 still go upright; 5.5 turns the page.
    return std::accumulate(shares.cbegin(), shares.cend(), 0.0) > kPortraitShares;
}

void GridPrinter::setUp(QPrinter& printer, const QString& name, bool wide)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    // The print dialog proposes the document's name for a PDF file.
    printer.setDocName(outputFileName(name));
}

bool GridPrinter::print(QPrinter& printer, const ViewProgress& progress)
{
    const QStringList titles = m_rows.titles();
    const Layout layout(printer, int(m_title.size()), m_rows.columnShares());
    // Made anew for each call, with the line count of this printer's own layout, since a preview
    // and a printer may differ.
    PrintPages pages(m_rows, m_days, layout.linesPerPage);
    const int pageCount = pages.pageCount();

    QPainter painter;
    // The inner error names the output file, or the printer when there is no file, for the
    // technical detail.
    if (!painter.begin(&printer))
        throw DataError(
            tr("Nothing was printed: the printer or the file to print to could not be opened."),
            DataError(QStringLiteral("Cannot start printing on \"%1\"")
                          .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName())));
    const bool preview = isPreview(painter);
    // A printout of 120 pages shows 50 in the preview but goes to a printer whole. The footer
    // gives the full count in both cases.
    const int printed = preview ? std::min(pageCount, kMaxPreviewPages) : pageCount;

    // Leaves a black pen and the text font set, which the closing note of a shortened preview
    // relies on.
    const auto drawTitle = [&] {
        painter.setPen(Qt::black);
        painter.setFont(layout.titleFont);
        painter.drawText(QRectF(0, 0, layout.width, layout.titleLine), Qt::AlignLeft | Qt::AlignVCenter,
                         m_title.value(0));
        painter.setFont(layout.textFont);
        for (qsizetype i = 1; i < m_title.size(); ++i)
            painter.drawText(QRectF(0, layout.titleLine + (i - 1) * layout.line, layout.width, layout.line),
                             Qt::AlignLeft | Qt::AlignVCenter, m_title.at(i));
    };

    for (int page = 1; page <= printed; ++page) {
        // Asked before each page is drawn, so the count is of finished pages: 0 at first, and one
        // less than the total at the last page.
        if (progress && !progress(page - 1, printed)) {
            printer.abort();
            return false;
        }
        // The painter already stands on the first page after begin(), so a new page here would
        // leave that one blank.
        if (page > 1)
            printer.newPage();
        drawTitle();
        painter.setFont(layout.boldFont);
        drawCells(painter, layout.cells, layout.columnTitlesTop, titles);
        const double rule = layout.columnTitlesTop + layout.line;
        painter.drawLine(QPointF(0, rule), QPointF(layout.width, rule));

        double top = layout.bodyTop;
        // nextPage() hands out the pages in turn, so it is called exactly once for each page
        // drawn.
        for (const PrintLine& line : pages.nextPage()) {
            if (line.day) {
                painter.fillRect(QRectF(0, top, layout.width, layout.line), kHeadingBand);
                painter.setPen(Qt::black);
                painter.setFont(layout.boldFont);
                const QString date = line.day->date.isEmpty() ? QStringLiteral("（無日期）") : line.day->date;
                // A day that runs over a page break repeats its heading with the same count for
                // the whole day, marked as continued.
                const QString heading =
                    line.continued ? QStringLiteral("%1　共 %2 筆（續）") : QStringLiteral("%1　共 %2 筆");
                painter.drawText(QRectF(0, top, layout.width, layout.line).adjusted(layout.line / 4, 0, 0, 0),
                                 Qt::AlignLeft | Qt::AlignVCenter, heading.arg(date, QString::number(line.day->rows)));
            } else {
                // Rows whose state has no colour are printed in black.
                painter.setPen(fontColourOf(line.row.state).value_or(Qt::black));
                painter.setFont(layout.textFont);
                drawCells(painter, layout.cells, top, line.row.texts);
            }
            top += layout.line;
        }

        // The last row may have left a coloured pen or the heading's bold font.
        painter.setPen(Qt::black);
        painter.setFont(layout.textFont);
        painter.drawText(QRectF(0, layout.footerTop, layout.width, layout.line), Qt::AlignCenter,
                         QStringLiteral("第 %1 頁，共 %2 頁").arg(page).arg(pageCount));
    }
    // Reached only in a preview of more than kMaxPreviewPages pages; the note takes a page of its
    // own.
    if (printed < pageCount) {
        printer.newPage();
        drawTitle();
        painter.drawText(QRectF(0, layout.bodyTop, layout.width, layout.line * 3), Qt::AlignLeft | Qt::TextWordWrap,
                         QStringLiteral("預覽只顯示前 %1 頁；列印時印出全部 %2 頁。").arg(printed).arg(pageCount));
    }
    return true;
}
