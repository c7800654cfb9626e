#include "DataSource.h"

#include "DataError.h"
#include "Database.h"

namespace {
constexpr int kPageRows = 200;
}

DataSource::DataSource(Table& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    connect(&m_table, &Table::opened, this, &DataSource::reload);
    connect(&m_table, &Table::closed, this, &DataSource::reload);
}

void DataSource::setColumns(QList<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int DataSource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

Record DataSource::recordOf(const Row& row) const
{
    return Record(&m_table.database(), m_tableColumns, row.values, m_table.tableName());
}

QString DataSource::fieldText(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return recordOf(m_rows.at(row)).text(field);
}

QVariant DataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    try {
        return fieldText(index.row(), m_columns.at(index.column()).field);
    } catch (const DataError&) {
        // A column bound to a field the table lacks shows nothing rather than failing every paint.
        return {};
    }
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns.at(section).title : QVariant();
    // The row indicator marks a row that is being added or edited.
    if (section == m_editRow)
        return m_editIsNew ? QStringLiteral("*") : QStringLiteral("I");
    return QString();
}

Qt::ItemFlags DataSource::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_editable)
        result |= Qt::ItemIsEditable;
    return result;
}

qsizetype DataSource::columnIndex(const QString& field) const
{
    return m_tableColumns ? m_tableColumns->indexOf(field, Qt::CaseInsensitive) : -1;
}

bool DataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size() ||
        index.column() >= m_columns.size())
        return false;
    const int row = index.row();
    const QString& field = m_columns.at(index.column()).field;
    const qsizetype fieldIndex = columnIndex(field);
    if (fieldIndex < 0)
        return false;

    if (m_editRow >= 0 && m_editRow != row) {
        try {
            post();
        } catch (const DataError& error) {
            emit errorOccurred(error.message());
            return false;
        }
    }
    const QString text = value.toString();
    if (fieldText(row, field) == text)
        return true;
    if (m_editRow < 0) {
        m_editRow = row;
        m_editIsNew = false;
        m_editOriginal = m_rows.at(row).values;
        m_editedFields.clear();
        emit headerDataChanged(Qt::Vertical, row, row);
    }
    m_rows[row].values[fieldIndex] = text;
    m_editedFields.insert(m_tableColumns->at(fieldIndex));
    emit dataChanged(index, index);
    return true;
}

void DataSource::post()
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    Row& edited = m_rows[row];
    QList<FieldValue> values;
    for (qsizetype i = 0; i < m_tableColumns->size(); ++i) {
        const QString& field = m_tableColumns->at(i);
        if (m_editedFields.contains(field))
            values << FieldValue{field, edited.values.at(i).toString()};
    }

    if (m_editIsNew && values.isEmpty()) {
        cancel();
        return;
    }
    if (m_editIsNew) {
        edited.key = m_table.insertRow(values);
        m_addedKeys.insert(edited.key.toLongLong());
    } else if (!values.isEmpty()) {
        m_table.updateRow(edited.key, values);
    }
    m_editRow = -1;
    m_editIsNew = false;
    m_editedFields.clear();
    m_editOriginal.clear();
    emit headerDataChanged(Qt::Vertical, row, row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSource::cancel()
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    const bool wasNew = m_editIsNew;
    m_editRow = -1;
    m_editIsNew = false;
    m_editedFields.clear();
    if (wasNew) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    } else {
        m_rows[row].values = m_editOriginal;
        emit headerDataChanged(Qt::Vertical, row, row);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    m_editOriginal.clear();
}

int DataSource::appendNewRow()
{
    post();
    if (!m_table.isOpen() || !m_tableColumns)
        throw DataError(
            QStringLiteral("Table \"%1\": cannot add a row, the table is not open").arg(m_table.tableName()));
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows << Row{QVariant(), QVariantList(m_tableColumns->size())};
    m_editRow = row;
    m_editIsNew = true;
    m_editedFields.clear();
    m_editOriginal.clear();
    endInsertRows();
    return row;
}

void DataSource::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (row == m_editRow && m_editIsNew) {
        cancel();
        return;
    }
    m_table.deleteRow(m_rows.at(row).key);
    if (row == m_editRow) {
        m_editRow = -1;
        m_editedFields.clear();
        m_editOriginal.clear();
    } else if (m_editRow > row) {
        --m_editRow;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

bool DataSource::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_complete;
}

void DataSource::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_complete)
        return;
    try {
        fetchPage();
    } catch (const DataError& error) {
        m_complete = true;
        emit errorOccurred(error.message());
    }
}

void DataSource::fetchPage()
{
    const Table::Page page = m_table.fetchPage(m_lastPosition, kPageRows);
    m_complete = page.complete;
    if (page.rows.isEmpty())
        return;
    m_lastPosition = page.positions.last();

    QList<Row> fetched;
    fetched.reserve(page.rows.size());
    for (qsizetype i = 0; i < page.rows.size(); ++i) {
        if (!m_addedKeys.contains(page.positions.at(i).key.toLongLong()))
            fetched << Row{page.positions.at(i).key, page.rows.at(i)};
    }
    if (fetched.isEmpty())
        return;
    // A new row being added stays last.
    const bool newRowLast = m_editIsNew && m_editRow == m_rows.size() - 1;
    const int first = int(m_rows.size()) - (newRowLast ? 1 : 0);
    beginInsertRows({}, first, first + int(fetched.size()) - 1);
    for (qsizetype i = 0; i < fetched.size(); ++i)
        m_rows.insert(first + i, fetched.at(i));
    if (newRowLast)
        m_editRow += int(fetched.size());
    endInsertRows();
}

void DataSource::reload()
{
    QString failure;
    beginResetModel();
    m_rows.clear();
    m_lastPosition.reset();
    m_addedKeys.clear();
    m_editRow = -1;
    m_editIsNew = false;
    m_editedFields.clear();
    m_editOriginal.clear();
    m_complete = !m_table.isOpen();
    m_tableColumns.reset();
    if (m_table.isOpen()) {
        try {
            m_tableColumns = std::make_shared<const QStringList>(m_table.database().columns(m_table.tableName()));
        } catch (const DataError& error) {
            m_complete = true;
            failure = error.message();
        }
    }
    endResetModel();
    if (!failure.isEmpty())
        emit errorOccurred(failure);
    while (m_loadsAllRows && canFetchMore())
        fetchMore();
}
