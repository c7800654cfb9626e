#pragma once

#include "BoardDayDetail.h"

#include <QAbstractTableModel>

// An inspector's day on the planning board: one line per inspection. A planned row that is not done can be dragged
// onto another day of the board.
class BoardDayModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Equipment,
        Kind,
        Hours,
        Status,
        Due,
        Reason,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setInspections(QList<BoardInspection> inspections);
    const QList<BoardInspection>& inspections() const { return m_inspections; }
    static bool movable(const BoardInspection& inspection)
    {
        return inspection.status != BoardInspection::Status::Done;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    QList<BoardInspection> m_inspections;
};
