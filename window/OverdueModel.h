#pragma once

#include "BoardExport.h"

#include <QAbstractTableModel>

// The board's overdue list: responsibilities past their due date and daily rows planned, not done.
class OverdueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(QList<OverdueLine> lines);
    const QList<OverdueLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<OverdueLine> m_lines;
};
