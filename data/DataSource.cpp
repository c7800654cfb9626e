/*
 * Serves a table's rows to a grid on demand: rowValues() has the keys read when they are due, then
 * fetches the row through the loader. One row at a time may differ from the table, held in
 * m_editValues under m_editRow; setData() and appendNewRow() start it, post() stores it, and
 * cancel() or reload() drops it. A new row sits just past the stored rows until it is posted. Read
 * failures met while the view asks for data are signalled later from the event loop, while post()
 * and deleteRow() throw.
 */
#include "DataSource.h"

#include "DataError.h"
#include "Record.h"

#include <QTimer>

DataSource::DataSource(Table& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    connect(&m_table, &Table::opened, this, &DataSource::reload);
    connect(&m_table, &Table::closed, this, &DataSource::reload);
}

// A row in edit survives the reset, because its values are kept by table field and not by shown
// column.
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

bool DataSource::readKeys(OnFailure onFailure) const
{
    if (!m_rows.needsKeys())
        return true;
    try {
        m_rows.readKeys();
        return true;
    } catch (const DataError& error) {
        if (onFailure == OnFailure::Throw)
            throw;
        m_rows.giveUpKeys();
        reportLater(error);
        return false;
    }
}

int DataSource::rowCount(const QModelIndex& parent) const
{
    // Tested before readKeys(), so that a held-back source causes no read.
    if (m_heldBack || parent.isValid())
        return 0;
    readKeys(OnFailure::ReportLater);
    // With 5 stored rows and a new one the count is 6, and the new row is row 5.
    return m_rows.count() + (m_hasNewRow ? 1 : 0);
}

int DataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// The result points into m_editValues or the loader's rows and is no copy, so use it before the
// next read or edit.
const QVariantList* DataSource::rowValues(int row) const
{
    if (!readKeys(OnFailure::ReportLater))
        return nullptr;
    // The row in edit is answered first: a new row has no counterpart in the loader, and an edited
    // one would show its stored values.
    if (row == m_editRow)
        return &m_editValues;
    try {
        return m_rows.row(row);
    } catch (const DataError& error) {
        m_rows.holdUnreadable(row);
        reportLater(error);
        return nullptr;
    }
}

bool DataSource::readRow(int row) const
{
    readKeys(OnFailure::Throw);
    if (row == m_editRow)
        return true;
    // A row held empty may be one whose read failed earlier: it is read again.
    return m_rows.row(row, true) != nullptr;
}

QString DataSource::fieldText(int row, const QString& field) const
{
    const QVariantList* values = rowValues(row);
    if (!values)
        return {};
    try {
        return Record(m_rows.columns(), *values, m_table.tableName()).text(field);
    } catch (const DataError&) {
        return {};
    }
}

QVariant DataSource::extraValue(int row, int extra) const
{
    if (row == m_editRow)
        return {};
    const QVariantList* values = rowValues(row);
    // Extras follow the table's fields: with 8 fields, extra 1 is at index 9. The size is tested
    // because a row may hold fewer values.
    const int index = m_rows.fieldCount() + extra;
    return values && index < values->size() ? values->at(index) : QVariant();
}

QVariant DataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::ToolTipRole) {
        // A row in edit shows what is typed, which no longer is what its reason was written for.
        if (!m_rowToolTip || index.row() == m_editRow)
            return {};
        const QString text = m_rowToolTip(*this, index.row());
        return text.isEmpty() ? QVariant() : text;
    }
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
    // An empty text keeps the default row numbers out of the header.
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

bool DataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() ||
        index.column() >= m_columns.size())
        return false;
    const int row = index.row();
    const QString& field = m_columns.at(index.column()).field;
    const qsizetype fieldIndex = m_rows.indexOfField(field);
    if (fieldIndex < 0)
        return false;

    // Only one row can be in edit, so the former one is stored first; if that fails it stays in
    // edit and the new value is refused. The row number stays right either way: a stored new row
    // keeps its place, and a dropped one was the last.
    if (m_editRow >= 0 && m_editRow != row) {
        try {
            post();
        } catch (const DataError& error) {
            emit errorOccurred(error);
            return false;
        }
    }
    const QString text = value.toString();
    // Text equal to what is shown is no change, so leaving a cell as it was puts no row in edit.
    if (fieldText(row, field) == text)
        return true;
    if (m_editRow < 0) {
        const QVariantList* stored = rowValues(row);
        if (!stored)
            return false;
        // The extras are cut off, as they were computed from the stored values and not from what
        // is being typed.
        m_editValues = stored->mid(0, m_rows.fieldCount());
        m_editRow = row;
        m_editedFields.clear();
        emit headerDataChanged(Qt::Vertical, row, row);
    }
    m_editValues[fieldIndex] = text;
    // The name is taken from the loader's column list, because post() looks the typed fields up by
    // that list's spelling.
    m_editedFields.insert(m_rows.columns()->at(fieldIndex));
    emit dataChanged(index, index);
    return true;
}

void DataSource::endEdit()
{
    const int row = m_editRow;
    // Cleared before the signals, so that a view reading back in response gets the stored row and
    // a blank row header.
    m_editRow = -1;
    m_editValues.clear();
    m_editedFields.clear();
    emit headerDataChanged(Qt::Vertical, row, row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Works in the order collect, check, store, update the loader, end the edit. An exception on the
// way skips endEdit(), which is what keeps the row in edit.
void DataSource::post()
{
    if (m_editRow < 0)
        return;
    QList<FieldValue> values;
    for (int i = 0; i < m_rows.fieldCount(); ++i) {
        const QString& field = m_rows.columns()->at(i);
        // Only typed fields are handed to the table; the others are not written back from values
        // read earlier.
        if (m_editedFields.contains(field))
            values << FieldValue{field, m_editValues.at(i).toString()};
    }
    if (isNewRow(m_editRow) && values.isEmpty()) {
        cancel();
        return;
    }
    if (m_rowCheck) {
        // The check may rewrite the texts, so they are copied back: the row kept in the loader
        // then matches what goes to the table.
        m_rowCheck(values, isNewRow(m_editRow));
        for (const FieldValue& value : values)
            m_editValues[m_rows.indexOfField(value.field)] = value.text;
    }
    // The engine computes the extras afresh once the row is read again.
    QVariantList stored = m_editValues;
    // Pads the row with nulls for the extras: 8 fields and 2 extras make 10 values, the last two
    // null.
    stored.resize(m_rows.columns()->size());
    if (isNewRow(m_editRow)) {
        const qint64 key = m_table.insertRow(values);
        m_rows.appendRow(key, stored);
        // The appended row takes over the new row's place, so the count stays the same (5 + 1
        // becomes 6 + 0) and no row insertion is signalled.
        m_hasNewRow = false;
    } else {
        const qint64 key = m_rows.keyAt(m_editRow);
        if (!values.isEmpty())
            m_table.updateRow(key, values);
        m_rows.replaceRow(key, stored);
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
        // The row count falls between the begin and end calls, where the view expects it to.
        m_hasNewRow = false;
        endRemoveRows();
        return;
    }
    endEdit();
}

int DataSource::appendNewRow()
{
    // Comes first because storing a pending new row raises the count that the next row's number is
    // taken from.
    post();
    // A failed read is reported later and not thrown here; the test for columns below then stops
    // the call when none are known.
    readKeys(OnFailure::ReportLater);
    if (!m_table.isOpen() || !m_rows.columns())
        throw DataError(
            QStringLiteral("Table \"%1\": cannot add a row, the table is not open").arg(m_table.tableName()));
    const int row = m_rows.count();
    beginInsertRows({}, row, row);
    m_hasNewRow = true;
    m_editRow = row;
    m_editValues = QVariantList(m_rows.fieldCount());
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
    // The table goes first: if it throws, the model and any edit are left as they were.
    m_table.deleteRow(m_rows.keyAt(row));
    if (row == m_editRow) {
        m_editRow = -1;
        m_editValues.clear();
        m_editedFields.clear();
    } else if (m_editRow > row) {
        // Rows below the deleted one move up: with row 5 in edit, deleting row 2 makes it row 4.
        --m_editRow;
    }
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

// Drops an edit that was not posted without storing it, since row numbers and values may no longer
// fit the table.
void DataSource::reload()
{
    beginResetModel();
    // Read when first asked for: a table opened and filtered at once is read once, with its filter.
    m_rows.reset();
    m_hasNewRow = false;
    m_editRow = -1;
    m_editValues.clear();
    m_editedFields.clear();
    endResetModel();
}

void DataSource::reportLater(const DataError& error) const
{
    // Reported once the paint or the count that asked for the rows is over.
    if (m_pendingError)
        return;
    // Only the first failure is kept until it is delivered, so one paint over many unreadable rows
    // gives one report.
    m_pendingError = error;
    QTimer::singleShot(0, this, [this] {
        // Emptied before the signal goes out, so that a handler which reads again can have a new
        // failure queued.
        const DataError pending = *std::exchange(m_pendingError, std::nullopt);
        emit const_cast<DataSource*>(this)->errorOccurred(pending);
    });
}
