#pragma once

#include "BoardFigures.h"
#include "BoardMoves.h"

#include <QAbstractTableModel>

// The planning board as a grid: a row per inspector, a column per day. A planned row dragged from a day's detail
// onto another day of the same inspector asks for a move; the model itself changes nothing.
class BoardModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr auto kMoveMimeType = "application/x-inspection-planner-move";

    using QAbstractTableModel::QAbstractTableModel;

    void setFigures(BoardFigures figures, QDate today);
    const BoardFigures& figures() const { return m_figures; }
    QDate today() const { return m_today; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // A row is moved, never copied: the view takes no drop of another action.
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // "12/15 (二)".
    static QString dayTitle(QDate day);
    // A day's figures in words, as the cell's text for screen readers and tooltips.
    static QString cellText(const BoardFigures& figures, const BoardRow& row, int column);
    // The drag of a daily row, and the row read back from one.
    static QMimeData* moveData(const InspectionKey& key, const QString& dateText);
    static std::optional<PlannedMove> moveOf(const QMimeData* data, QDate to);

signals:
    void moveRequested(const PlannedMove& move);

private:
    std::optional<PlannedMove> dropped(const QMimeData* data, const QModelIndex& target) const;

    BoardFigures m_figures;
    QDate m_today;
};
