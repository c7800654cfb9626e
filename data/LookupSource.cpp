/*
 * Keeps a list model filled with one column of a table. The table's opened and closed signals both
 * lead to reload(), which swaps the whole list inside a model reset, so that rowCount() and data()
 * answer from copied strings and never go to the table.
 */
#include "LookupSource.h"

#include "DataError.h"
#include "Table.h"

#include <QTimer>

LookupSource::LookupSource(Table& table, QString field, QObject* parent)
    : QAbstractListModel(parent)
    , m_table(table)
    , m_field(std::move(field))
{
    connect(&m_table, &Table::opened, this, &LookupSource::reload);
    connect(&m_table, &Table::closed, this, &LookupSource::reload);
}

int LookupSource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_values.size());
}

QVariant LookupSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_values.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_values.at(index.row());
}

void LookupSource::reload()
{
    beginResetModel();
    m_values.clear();
    if (m_table.isOpen()) {
        try {
            for (const QVariantList& row : m_table.rowsOrderedBy({m_field}))
                m_values << row.value(0).toString();
        } catch (const DataError& error) {
            m_values.clear();
            // Told once the opening that asked for the list is over.
            QTimer::singleShot(0, this, [this, message = error.message()] { emit errorOccurred(message); });
        }
    }
    // Reached after a DataError too, since it is caught above: views need an end for every begin.
    endResetModel();
}
