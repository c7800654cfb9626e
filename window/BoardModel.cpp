/*
 * Serves the board's figures as a grid and turns a drop on a day into a request to move an
 * inspection. moveData() packs the inspection when the drag starts, and moveOf() unpacks it and
 * adds the target day. canDropMimeData() and dropMimeData() both decide through dropped(), so the
 * feedback during a drag matches the result. The figures change only through setFigures(), so a
 * move shows on the board once new figures are set.
 */
#include "BoardModel.h"

#include "BoardExport.h"

#include <QDataStream>
#include <QFont>
#include <QIODevice>
#include <QMimeData>

void BoardModel::setFigures(BoardFigures figures, QDate today)
{
    // Figures and today change within one reset, as the number of columns and the marked day both
    // depend on them.
    beginResetModel();
    m_figures = std::move(figures);
    m_today = today;
    endResetModel();
}

int BoardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_figures.rows.size());
}

int BoardModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_figures.dayCount();
}

QString BoardModel::dayTitle(QDate day)
{
    // Only the day is padded to two digits: 5 April starts with 4/05.
    return QStringLiteral("%1/%2 (%3)")
        .arg(day.month())
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(BoardExport::weekday(day));
}

QString BoardModel::cellText(const BoardFigures& figures, const BoardRow& row, int column)
{
    const BoardDay& day = row.days.at(column);
    // A day without a known capacity shows a dash in its place, which sets it apart from a
    // capacity of zero.
    const std::optional<MilliHours> capacity = figures.capacityOn(row, figures.dayAt(column));
    return tr("planned %1, done %2, late %3; %4 of %5 h")
        .arg(day.planned)
        .arg(day.done)
        .arg(day.late)
        .arg(BoardExport::hoursText(day.booked), capacity ? BoardExport::hoursText(*capacity) : QStringLiteral("–"));
}

QVariant BoardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const BoardRow& row = m_figures.rows.at(index.row());
    const QDate day = m_figures.dayAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(m_figures, row, index.column());
    case Qt::ToolTipRole: {
        QStringList lines{QStringLiteral("%1 %2").arg(row.member, dayTitle(day))};
        if (!m_figures.calendar.isWorking(day)) {
            // The calendar's own name for the day is preferred; the general text stands in where
            // it has none.
            const QString name = m_figures.calendar.nameOf(day);
            lines << (name.isEmpty() ? tr("not a working day") : name);
        }
        lines << cellText(m_figures, row, index.column());
        return lines.join(u'\n');
    }
    default:
        return {};
    }
}

QVariant BoardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return m_figures.rows.at(section).member;
        return {};
    }
    // Vertical headers have been dealt with above, so from here on the section is a column.
    if (section < 0 || section >= columnCount())
        return {};
    const QDate day = m_figures.dayAt(section);
    switch (role) {
    case Qt::DisplayRole:
        return day == m_today ? dayTitle(day) + QStringLiteral(" ●") : dayTitle(day);
    case Qt::ToolTipRole:
        // The non-working text wins over "today" in the tooltip; the dot and the bold font still
        // mark the day.
        if (!m_figures.calendar.isWorking(day)) {
            const QString name = m_figures.calendar.nameOf(day);
            return name.isEmpty() ? tr("not a working day") : name;
        }
        return day == m_today ? tr("today") : QVariant();
    case Qt::FontRole:
        if (day == m_today) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags BoardModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Each cell accepts drops as far as the flags go; whether a given drag fits is decided in
    // dropped().
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QStringList BoardModel::mimeTypes() const
{
    return {QLatin1String(kMoveMimeType)};
}

QMimeData* BoardModel::moveData(const InspectionKey& key, const QString& dateText)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // moveOf() has to read these four texts in the same order. The date travels as the text it was
    // given, without being parsed.
    stream << key.member << key.equipment << key.kind << dateText;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kMoveMimeType), bytes);
    return mime;
}

std::optional<PlannedMove> BoardModel::moveOf(const QMimeData* data, QDate to)
{
    if (!data || !data->hasFormat(QLatin1String(kMoveMimeType)))
        return std::nullopt;
    QDataStream stream(data->data(QLatin1String(kMoveMimeType)));
    PlannedMove move;
    stream >> move.key.member >> move.key.equipment >> move.key.kind >> move.fromText;
    // Data that ends too early sets the stream's status, so a half-filled move is never returned.
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    move.to = to;
    return move;
}

// Returns the move a drop would ask for, or nothing if the cell is outside the grid, the data is
// not a drag of ours, or the row belongs to someone else.
std::optional<PlannedMove> BoardModel::dropped(const QMimeData* data, const QModelIndex& target) const
{
    if (!target.isValid() || target.row() >= rowCount() || target.column() >= columnCount())
        return std::nullopt;
    std::optional<PlannedMove> move = moveOf(data, m_figures.dayAt(target.column()));
    // Another inspector's day is no move of the same row.
    if (!move || move->key.member != m_figures.rows.at(target.row()).member)
        return std::nullopt;
    return move;
}

bool BoardModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int column,
                                 const QModelIndex& parent) const
{
    // For a drop onto a cell the view passes that cell as parent, with row and column at -1. For a
    // drop between cells the parent is invalid and row and column give the place; outside the grid
    // index() is then invalid and the drop is refused.
    return dropped(data, parent.isValid() ? parent : index(row, column)).has_value();
}

bool BoardModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int column, const QModelIndex& parent)
{
    const std::optional<PlannedMove> move = dropped(data, parent.isValid() ? parent : index(row, column));
    if (!move)
        return false;
    emit moveRequested(*move);
    // The move is done (or refused) by the window; nothing is removed from the drag's source.
    return false;
}
