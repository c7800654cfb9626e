/*
 * Draws a board cell straight from the figures of the BoardModel, not from the text of its data().
 * The background and today's frame come first, then a line of counts, a line of hours and the load
 * bar at the bottom. sizeHint() reserves the room that the fixed offsets in paint() use, so the
 * two have to be changed together.
 */
#include "BoardCellDelegate.h"

#include "BoardExport.h"
#include "BoardModel.h"
#include "RowColours.h"

#include <QPainter>

void BoardCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const BoardModel*>(index.model());
    // An index of another model, such as a proxy, has no figures to read and gets the standard
    // painting.
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const BoardFigures& figures = model->figures();
    const BoardRow& row = figures.rows.at(index.row());
    const BoardDay& day = row.days.at(index.column());
    const QDate date = figures.dayAt(index.column());

    painter->save();
    QRect cell = option.rect;
    // Selection takes precedence, so a selected non-working day loses its shade.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, option.palette.highlight().color().lighter(170));
    else if (!figures.calendar.isWorking(date))
        painter->fillRect(cell, nonWorkingDayShade());
    if (date == model->today()) {
        painter->setPen(QPen(todayFrame(), 2));
        // The pen is two pixels wide; moving the rectangle in by one keeps the stroke off the
        // neighbouring cells.
        painter->drawRect(cell.adjusted(1, 1, -1, -1));
    }

    const QFontMetrics metrics(option.font);
    painter->setFont(option.font);
    const int square = std::max(6, metrics.ascent() - 4);
    int x = cell.left() + 4;
    const int line = cell.top() + 3;
    // Draws one square with its number and moves x on, so a zero count leaves no gap and the next
    // one takes its place.
    const auto count = [&](const QColor& colour, int value) {
        if (value == 0)
            return;
        painter->fillRect(QRect(x, line + (metrics.height() - square) / 2, square, square), colour);
        x += square + 2;
        painter->setPen(colour);
        const QString text = QString::number(value);
        painter->drawText(QRect(x, line, metrics.horizontalAdvance(text) + 2, metrics.height()), Qt::AlignLeft, text);
        x += metrics.horizontalAdvance(text) + 6;
    };
    count(*fontColourOf(DailyRowState::Planned), day.planned);
    count(*fontColourOf(DailyRowState::Done), day.done);
    count(lateColour(), day.late);

    const std::optional<MilliHours> capacity = figures.capacityOn(row, date);
    const QString hours =
        capacity
            ? QStringLiteral("%1 / %2 h").arg(BoardExport::hoursText(day.booked), BoardExport::hoursText(*capacity))
            : QStringLiteral("%1 h").arg(BoardExport::hoursText(day.booked));
    const int hoursTop = line + metrics.height() + 1;
    painter->setPen(option.palette.text().color());
    painter->drawText(QRect(cell.left() + 4, hoursTop, cell.width() - 8, metrics.height()), Qt::AlignLeft, hours);
    if (const std::optional<QColor> load = loadColour(figures.loadOn(row, index.column()))) {
        const int full = cell.width() - 8;
        // A booking of 6 hours against 8 fills 0.75 of the width; more than the capacity stops at
        // the full width. A capacity of zero also gives a full bar, which avoids the division.
        const double share = *capacity > 0 ? std::min(1.0, double(day.booked) / double(*capacity)) : 1.0;
        painter->fillRect(QRect(cell.left() + 4, cell.bottom() - 5, std::max(4, int(full * share)), 4), *load);
    }
    painter->restore();
}

QSize BoardCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics metrics(option.font);
    // With a font 16 pixels high the cell is 44: the hours end at offset 36 and the bar starts at
    // 38.
    return {metrics.horizontalAdvance(QStringLiteral("■00 ■00 ■00")) + 12, metrics.height() * 2 + 12};
}
