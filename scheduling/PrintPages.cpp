/*
 * Groups a view's rows into days and lays the days out on pages. countDays() goes first and yields
 * the row counts; layOutPage() turns these counts alone into lines. Both pageCount() and
 * nextPage() go through it, so the announced number of pages and the printed pages follow the same
 * arithmetic.
 */
#include "PrintPages.h"

namespace {
constexpr int kRowsPerProgress = 256;
}

std::optional<QList<PrintDay>> countDays(ViewReader& rows, const ViewProgress& progress)
{
    QList<PrintDay> days;
    const int count = rows.rowCount();
    for (int index = 0; index < count; ++index) {
        if (progress && index % kRowsPerProgress == 0 && !progress(index, count))
            return std::nullopt;
        const std::optional<QString> date = rows.dateText(index);
        if (!date)
            continue;
        // Only neighbouring rows are compared, so a date that comes back after another one opens a
        // second day.
        if (days.isEmpty() || days.last().date != *date)
            days.append({*date, 0});
        ++days.last().rows;
    }
    return days;
}

// With fewer than two lines no heading could stand with a row: layOutPage() would return without
// moving on, and the loop in pageCount() would not end.
PrintPages::PrintPages(ViewReader& rows, const QList<PrintDay>& days, int linesPerPage)
    : m_rows(rows)
    , m_days(days)
    , m_linesPerPage(std::max(linesPerPage, 2))
{
}

QList<PrintLine> PrintPages::layOutPage(Position& position) const
{
    QList<PrintLine> lines;
    while (position.day < m_days.size() && lines.size() < m_linesPerPage) {
        const PrintDay& day = m_days.at(position.day);
        if (position.rowsDone == 0) {
            // A heading keeps at least one of its rows with it.
            if (m_linesPerPage - lines.size() < 2)
                break;
            lines.append(PrintLine{&day, false, {}});
        } else if (lines.isEmpty()) {
            lines.append(PrintLine{&day, true, {}});
        }
        // With 5 lines a page, a day of 7 rows puts its heading and 4 rows on one page, then a
        // continued heading and 3 rows on the next.
        const int fit = int(std::min<qsizetype>(m_linesPerPage - lines.size(), day.rows - position.rowsDone));
        for (int i = 0; i < fit; ++i)
            lines.append(PrintLine{});
        position.rowsDone += fit;
        if (position.rowsDone == day.rows)
            position = {position.day + 1, 0};
    }
    return lines;
}

int PrintPages::pageCount() const
{
    Position position;
    int pages = 0;
    do {
        layOutPage(position);
        ++pages;
    } while (position.day < m_days.size());
    return pages;
}

QList<PrintLine> PrintPages::nextPage()
{
    QList<PrintLine> lines = layOutPage(m_position);
    const int count = m_rows.rowCount();
    for (PrintLine& line : lines) {
        if (line.day)
            continue;
        // Rows deleted since the days were counted are passed over: the pages stay as counted, the last lines empty.
        while (m_nextRow < count) {
            if (std::optional<ViewRow> row = m_rows.row(m_nextRow++)) {
                line.row = std::move(*row);
                break;
            }
        }
    }
    return lines;
}
