/*
 * Serves the overdue lines to a view as a read-only table. setLines swaps the whole list inside a
 * model reset; after that the view pulls counts, titles and cells, worked out from m_lines and the
 * titles of BoardExport.
 */
#include "OverdueModel.h"

#include "BoardExport.h"
#include "DateText.h"
#include "RowColours.h"

void OverdueModel::setLines(OverdueLines lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int OverdueModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, hence 0 below a valid parent.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int OverdueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(BoardExport::overdueTitles().size());
}

QVariant OverdueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ForegroundRole))
        return {};
    const OverdueLine line = m_lines.at(index.row());
    if (role == Qt::ForegroundRole)
        return line.missedRow ? QVariant(lateColour()) : QVariant();
    const auto date = [](const std::optional<QDate>& day) {
        return day ? DateText::format(*day) : QString();
    };
    // The cases must keep the order of overdueTitles(), which also sets the column count; a title
    // past the seventh would get empty cells.
    switch (index.column()) {
    case 0:
        return line.key.member;
    case 1:
        return line.key.equipment;
    case 2:
        return line.key.kind;
    case 3:
        // A missed row without a last date stays blank; "never done" is for the other lines.
        return line.lastDone ? date(line.lastDone) : (line.missedRow ? QString() : tr("never done"));
    case 4:
        return date(line.due);
    case 5:
        return line.days ? QVariant(*line.days) : QVariant();
    case 6:
        return date(line.planned);
    default:
        return {};
    }
}

QVariant OverdueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return BoardExport::overdueTitles().value(section);
}
