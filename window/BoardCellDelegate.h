#pragma once

#include <QStyledItemDelegate>

// Paints a day of the planning board: the shade of a non-working day, a frame on today, a square in each state's
// colour before its count where it is not zero (planned blue, done red, late orange), and the booked hours against the
// capacity over a bar in the colour of the load.
class BoardCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
