/*
 * Feeds the board's figures to a real grid, has it painted, and then sums the cells into totals
 * that compare with those of the limit programs.
 */
#include "BoardScreen.h"

#include "BoardFigures.h"

BoardScreen::BoardScreen()
{
    m_view.setModel(&m_model);
    m_view.resize(1200, 800);
    m_view.show();
}

BoardTotals BoardScreen::show(DataModule& data, QDate from, QDate to, QDate today)
{
    m_model.setFigures(BoardFigures::read(data, {}, from, to, today), today);
    // repaint() paints before it returns, where update() would wait for the event loop, so the
    // painting belongs to the time show() takes.
    m_view.repaint();
    BoardTotals totals;
    for (const BoardRow& row : m_model.figures().rows) {
        for (const BoardDay& day : row.days) {
            totals.planned += day.planned;
            totals.done += day.done;
            totals.late += day.late;
            totals.bookedMilliHours += day.booked;
        }
    }
    return totals;
}

BoardMonth BoardMonth::of(QDate today)
{
    const QDate from(today.year(), today.month(), 1);
    // The first day plus the month's length less one: 1 February 2024 plus 28 days is the 29th.
    return {from, from.addDays(from.daysInMonth() - 1)};
}

QString totalsText(const BoardTotals& totals)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(totals.planned)
        .arg(totals.done)
        .arg(totals.late)
        .arg(totals.bookedMilliHours);
}
