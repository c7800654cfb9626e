#pragma once

#include "OverdueLines.h"

#include <QAbstractTableModel>

// The board's overdue list: responsibilities past their due date and daily rows planned, not done. A cell's text is
// built when the view asks for it, so the model holds no text per line.
class OverdueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(OverdueLines lines);
    const OverdueLines& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    OverdueLines m_lines;
};
