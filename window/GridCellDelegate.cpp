/*
 * Paints a cell in two steps: the style draws everything but the text, then the text goes on top
 * at a fixed inset.
 */
#include "GridCellDelegate.h"

#include <QApplication>
#include <QPainter>

GridCellDelegate::GridCellDelegate(QObject* parent, FontColour fontColour)
    : QStyledItemDelegate(parent)
    , m_fontColour(std::move(fontColour))
{
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The style would otherwise draw the text too, and it would show twice.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const bool selected = cell.state & QStyle::State_Selected;
    QColor colour = cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (m_fontColour) {
        // The hook's colour wins even over the highlighted text colour of a selected cell.
        if (const auto chosen = m_fontColour(index))
            colour = *chosen;
    }
    const Qt::Alignment horizontal = cell.displayAlignment & Qt::AlignHorizontal_Mask;
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(colour);
    // A cell 100 pixels wide leaves 96 for the text, so right-aligned text also keeps 2 pixels
    // from its edge.
    painter->drawText(cell.rect.adjusted(2, 2, -2, 0), int(horizontal | Qt::AlignTop | Qt::TextSingleLine), text);
    painter->restore();
}
