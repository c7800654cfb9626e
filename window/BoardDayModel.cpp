/*
 * Presents a list of inspections as a table and lets the unfinished ones be dragged.
 * setInspections() replaces the whole list, and the view's calls then read from it row by row.
 * flags() and mimeData() both ask movable(), so what may start a drag and what is put into it
 * agree. The drag data is written by BoardModel, which also reads it back on the drop.
 */
#include "BoardDayModel.h"

#include "BoardExport.h"
#include "BoardModel.h"
#include "DateText.h"
#include "RowColours.h"

void BoardDayModel::setInspections(QList<BoardInspection> inspections)
{
    // The reset encloses the change, so that views drop their old indexes and selection instead of
    // using them on the new list.
    beginResetModel();
    m_inspections = std::move(inspections);
    endResetModel();
}

int BoardDayModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_inspections.size());
}

int BoardDayModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BoardDayModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const BoardInspection& inspection = m_inspections.at(index.row());
    // The colour depends on the status alone, so it is the same in each column of a row.
    if (role == Qt::ForegroundRole) {
        switch (inspection.status) {
        case BoardInspection::Status::Done:
            return *fontColourOf(DailyRowState::Done);
        case BoardInspection::Status::Planned:
            return *fontColourOf(DailyRowState::Planned);
        case BoardInspection::Status::Late:
            return lateColour();
        }
    }
    // The tooltip puts each reason on its own line, while the cell itself joins them into one.
    // Without reasons the tooltip is left out.
    if (role == Qt::ToolTipRole && index.column() == Reason && !inspection.reason.isEmpty())
        return inspection.reason.join(u'\n');
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Equipment:
        return inspection.key.equipment;
    case Kind:
        return inspection.key.kind;
    case Hours:
        return BoardExport::hoursText(inspection.hours);
    case Status:
        switch (inspection.status) {
        case BoardInspection::Status::Done:
            return tr("done");
        case BoardInspection::Status::Planned:
            return tr("planned");
        case BoardInspection::Status::Late:
            return tr("planned, not done");
        }
        return {};
    case Due:
        // An inspection without a due date is shown as never done, not as an empty cell.
        return inspection.due ? DateText::format(*inspection.due) : tr("never done");
    case Reason:
        return inspection.reason.join(QStringLiteral("；"));
    default:
        return {};
    }
}

QVariant BoardDayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Equipment:
        return QStringLiteral("設備代號");
    case Kind:
        return QStringLiteral("檢查項目");
    case Hours:
        return QStringLiteral("預定工時");
    case Status:
        return tr("Status");
    case Due:
        return QStringLiteral("應檢日期");
    case Reason:
        return tr("Why this day");
    default:
        return {};
    }
}

Qt::ItemFlags BoardDayModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Late rows can be dragged as well as planned ones; only done rows stay fixed.
    return movable(m_inspections.at(index.row())) ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList BoardDayModel::mimeTypes() const
{
    return {QLatin1String(BoardModel::kMoveMimeType)};
}

// Takes the first movable row among the indexes and ignores the rest, so one drag carries one
// inspection. Selecting a whole row passes an index per column, which all lead to the same
// inspection. With no movable row it returns null, and the view then starts no drag. The caller
// owns the returned object.
QMimeData* BoardDayModel::mimeData(const QModelIndexList& indexes) const
{
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.row() < rowCount() && movable(m_inspections.at(index.row()))) {
            const BoardInspection& inspection = m_inspections.at(index.row());
            return BoardModel::moveData(inspection.key, inspection.dateText);
        }
    }
    return nullptr;
}
