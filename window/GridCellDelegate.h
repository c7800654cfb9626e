#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

// Draws a grid cell as the planners' grids always did: the text 2 pixels in from the cell's left and top edges,
// with the field's alignment, over the background the grid painted. A font colour hook may choose the colour of
// a cell's text; without one (or when it chooses none) the grid's own colours apply.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using FontColour = std::function<std::optional<QColor>(const QModelIndex& index)>;

    explicit GridCellDelegate(QObject* parent = nullptr, FontColour fontColour = {});

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FontColour m_fontColour;
};
