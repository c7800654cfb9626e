#pragma once

#include "GridCellDelegate.h"

#include <QHash>

class QAbstractItemModel;

// A grid cell delegate whose editors offer a list while the planner types: the editor of a column with a list
// completes from that list's first column (the identifiers a selector lists), whatever the letter case typed.
class ListCompletion : public GridCellDelegate
{
    Q_OBJECT

public:
    ListCompletion(QObject* parent, FontColour fontColour, QHash<int, QAbstractItemModel*> listsByColumn);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QHash<int, QAbstractItemModel*> m_lists;
};
