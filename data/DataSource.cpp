#include "DataSource.h"

#include "DataError.h"
#include "Database.h"

#include <QSet>
#include <QTimer>

namespace {
// Rows read together: about two screens of a grid.
constexpr int kPageRows = 64;
} // namespace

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

void DataSource::setHeldBack(bool heldBack)
{
    if (heldBack == m_heldBack)
        return;
    beginResetModel();
    m_heldBack = heldBack;
    endResetModel();
}

int DataSource::rowCount(const QModelIndex& parent) const
{
    if (m_heldBack)
        return 0;
    if (m_stale)
        readRows();
    return parent.isValid() ? 0 : int(m_keys.size()) + (m_hasNewRow ? 1 : 0);
}

int DataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

void DataSource::keepRow(qint64 key, QVariantList values) const
{
    m_held.insert(key, std::move(values));
}

void DataSource::readPageOf(int row, OnFailure onFailure) const
{
    const qsizetype first = row / kPageRows * kPageRows;
    const qsizetype last = std::min(first + kPageRows, m_keys.size());
    QList<qint64> page;
    for (qsizetype i = first; i < last; ++i) {
        if (!m_held.contains(m_keys.at(i)))
            page << m_keys.at(i);
    }
    if (page.isEmpty())
        return;
    try {
        const QStringList extras = m_extraExpressions ? m_extraExpressions() : QStringList();
        Table::KeyedRows read = m_table.rowsWithKeys(page, extras);
        for (const qint64 key : page)
            keepRow(key, read.rows.value(key)); // a row deleted meanwhile by another user reads as empty
    } catch (const DataError& error) {
        if (onFailure == OnFailure::Throw)
            throw;
        for (const qint64 key : page)
            keepRow(key, {});
        reportLater(error);
    }
    m_heldPages << page;
    while (m_held.size() > kMaxHeldRows && m_heldPages.size() > 1) {
        for (const qint64 key : m_heldPages.takeFirst())
            m_held.remove(key);
    }
}

const QVariantList* DataSource::rowValues(int row) const
{
    if (m_stale)
        readRows();
    if (row == m_editRow)
        return &m_editValues;
    if (row < 0 || row >= m_keys.size())
        return nullptr;
    const qint64 key = m_keys.at(row);
    if (!m_held.contains(key))
        readPageOf(row);
    const auto found = m_held.constFind(key);
    return found == m_held.cend() || found->isEmpty() ? nullptr : &*found;
}

bool DataSource::readRow(int row) const
{
    if (m_stale)
        readRows(OnFailure::Throw);
    if (row == m_editRow)
        return true;
    if (row < 0 || row >= m_keys.size())
        return false;
    const qint64 key = m_keys.at(row);
    // A row held empty may be one whose read failed earlier: read it again.
    if (const auto held = m_held.constFind(key); held != m_held.cend() && held->isEmpty())
        m_held.remove(key);
    if (!m_held.contains(key))
        readPageOf(row, OnFailure::Throw);
    return !m_held.value(key).isEmpty();
}

QString DataSource::fieldText(int row, const QString& field) const
{
    const QVariantList* values = rowValues(row);
    if (!values)
        return {};
    try {
        return Record(m_tableColumns, *values, m_table.tableName()).text(field);
    } catch (const DataError&) {
        return {};
    }
}

QVariant DataSource::extraValue(int row, int extra) const
{
    if (row == m_editRow)
        return {};
    const QVariantList* values = rowValues(row);
    const int index = m_fieldCount + extra;
    return values && index < values->size() ? values->at(index) : QVariant();
}

QVariant DataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return fieldText(index.row(), m_columns.at(index.column()).field);
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns.at(section).title : QVariant();
    // The row indicator marks a row that is being added or edited.
    if (section == m_editRow)
        return isNewRow(section) ? QStringLiteral("*") : QStringLiteral("I");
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
    return m_tableColumns ? indexOfField(m_tableColumns->mid(0, m_fieldCount), field) : -1;
}

bool DataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() ||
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
            emit errorOccurred(error);
            return false;
        }
    }
    const QString text = value.toString();
    if (fieldText(row, field) == text)
        return true;
    if (m_editRow < 0) {
        const QVariantList* stored = rowValues(row);
        if (!stored)
            return false;
        m_editValues = stored->mid(0, m_fieldCount);
        m_editRow = row;
        m_editedFields.clear();
        emit headerDataChanged(Qt::Vertical, row, row);
    }
    m_editValues[fieldIndex] = text;
    m_editedFields.insert(m_tableColumns->at(fieldIndex));
    emit dataChanged(index, index);
    return true;
}

void DataSource::endEdit()
{
    const int row = m_editRow;
    m_editRow = -1;
    m_editValues.clear();
    m_editedFields.clear();
    emit headerDataChanged(Qt::Vertical, row, row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSource::post()
{
    if (m_editRow < 0)
        return;
    QList<FieldValue> values;
    for (qsizetype i = 0; i < m_fieldCount; ++i) {
        const QString& field = m_tableColumns->at(i);
        if (m_editedFields.contains(field))
            values << FieldValue{field, m_editValues.at(i).toString()};
    }
    if (isNewRow(m_editRow) && values.isEmpty()) {
        cancel();
        return;
    }
    if (m_rowCheck) {
        m_rowCheck(values, isNewRow(m_editRow));
        for (const FieldValue& value : values)
            m_editValues[columnIndex(value.field)] = value.text;
    }
    // The engine computes the extras afresh once the row is read again.
    QVariantList stored = m_editValues;
    stored.resize(m_tableColumns->size());
    if (isNewRow(m_editRow)) {
        const qint64 key = m_table.insertRow(values);
        m_keys << key;
        m_hasNewRow = false;
        keepRow(key, stored);
    } else {
        const qint64 key = m_keys.at(m_editRow);
        if (!values.isEmpty())
            m_table.updateRow(key, values);
        keepRow(key, stored);
    }
    endEdit();
}

void DataSource::cancel()
{
    if (m_editRow < 0)
        return;
    if (isNewRow(m_editRow)) {
        const int row = m_editRow;
        m_editRow = -1;
        m_editValues.clear();
        m_editedFields.clear();
        beginRemoveRows({}, row, row);
        m_hasNewRow = false;
        endRemoveRows();
        return;
    }
    endEdit();
}

int DataSource::appendNewRow()
{
    post();
    if (m_stale)
        readRows();
    if (!m_table.isOpen() || !m_tableColumns)
        throw DataError(
            QStringLiteral("Table \"%1\": cannot add a row, the table is not open").arg(m_table.tableName()));
    const int row = int(m_keys.size());
    beginInsertRows({}, row, row);
    m_hasNewRow = true;
    m_editRow = row;
    m_editValues = QVariantList(m_fieldCount);
    m_editedFields.clear();
    endInsertRows();
    return row;
}

void DataSource::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (isNewRow(row)) {
        if (row == m_editRow)
            cancel();
        return;
    }
    const qint64 key = m_keys.at(row);
    m_table.deleteRow(key);
    if (row == m_editRow) {
        m_editRow = -1;
        m_editValues.clear();
        m_editedFields.clear();
    } else if (m_editRow > row) {
        --m_editRow;
    }
    beginRemoveRows({}, row, row);
    m_keys.removeAt(row);
    m_held.remove(key);
    endRemoveRows();
}

void DataSource::reload()
{
    beginResetModel();
    m_keys.clear();
    m_held.clear();
    m_heldPages.clear();
    m_hasNewRow = false;
    m_editRow = -1;
    m_editValues.clear();
    m_editedFields.clear();
    m_tableColumns.reset();
    m_fieldCount = 0;
    // Read when first asked for: a table opened and filtered at once is read once, with its filter.
    m_stale = m_table.isOpen();
    endResetModel();
}

void DataSource::readRows(OnFailure onFailure) const
{
    m_stale = false;
    try {
        if (m_listsAllRows && !m_columns.isEmpty()) {
            // Only the fields the list shows: a lookup list of a large table is read whole.
            QStringList fields;
            for (const Column& column : m_columns)
                fields << column.field;
            std::shared_ptr<const QStringList> columns;
            const QList<QVariantList> rows = m_table.rowsOrderedBy(fields, &columns);
            m_tableColumns = columns;
            m_fieldCount = int(columns->size());
            m_keys.reserve(rows.size());
            m_held.reserve(rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i) {
                m_keys << i;
                m_held.insert(i, rows.at(i));
            }
        } else {
            QStringList columns = m_table.database().columns(m_table.tableName());
            m_fieldCount = int(columns.size());
            const int extras = m_extraExpressions ? int(m_extraExpressions().size()) : 0;
            for (int i = 1; i <= extras; ++i)
                columns << QStringLiteral("extra%1").arg(i);
            m_tableColumns = std::make_shared<const QStringList>(columns);
            m_keys = m_table.keys();
        }
    } catch (const DataError& error) {
        m_keys.clear();
        m_held.clear();
        if (onFailure == OnFailure::Throw) {
            m_stale = true;
            throw;
        }
        reportLater(error);
    }
}

void DataSource::reportLater(const DataError& error) const
{
    // Reported once the paint or the count that asked for the rows is over.
    if (m_pendingError)
        return;
    m_pendingError = error;
    QTimer::singleShot(0, this, [this] {
        const DataError pending = *std::exchange(m_pendingError, std::nullopt);
        emit const_cast<DataSource*>(this)->errorOccurred(pending);
    });
}
