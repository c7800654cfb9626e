/*
 * Presents a table as a list of keys read up front, with row values fetched by the page when a row
 * is asked for and then cached by key. readKeys() comes first, and reset() returns to the state
 * before it. An empty value list in the cache marks a row that is gone or unreadable, which row()
 * reports as a null pointer.
 */
#include "RowLoader.h"

#include "Database.h"
#include "SchemaCatalog.h"
#include "Table.h"

RowLoader::RowLoader(Table& table)
    : m_table(table)
{
}

void RowLoader::reset()
{
    m_keysRead = false;
    m_columns.reset();
    m_fieldCount = 0;
    m_keys.clear();
    m_held.clear();
}

bool RowLoader::needsKeys() const
{
    return !m_keysRead && m_table.isOpen();
}

void RowLoader::readKeys()
{
    reset();
    QStringList columns = m_table.database().columns(m_table.tableName());
    const int fields = int(columns.size());
    const int extras = m_extraExpressions ? int(m_extraExpressions().size()) : 0;
    for (int i = 1; i <= extras; ++i)
        columns << QStringLiteral("extra%1").arg(i);
    // Read into a local before the members are set: if the table throws, the loader stays reset
    // and needsKeys() still asks for a read.
    QList<qint64> keys = m_table.keys();
    m_columns = std::make_shared<const QStringList>(columns);
    m_fieldCount = fields;
    m_keys = std::move(keys);
    m_keysRead = true;
}

void RowLoader::giveUpKeys()
{
    reset();
    // Counts as read with no keys, so needsKeys() stops asking until the next reset().
    m_keysRead = true;
}

qsizetype RowLoader::indexOfField(const QString& field) const
{
    return m_columns ? SchemaCatalog::indexOfField(m_columns->mid(0, m_fieldCount), field) : -1;
}

QList<qint64> RowLoader::pageAround(int index) const
{
    // Rounds down to a page start: were kPageRows 100, index 250 would give rows 200 to 299, cut
    // short at the last key.
    qsizetype first = index / kPageRows * kPageRows;
    qsizetype last = std::min(first + kPageRows, m_keys.size());
    // Nothing read yet: a screen from the row asked, so that the view shows without waiting for the rest of the
    // page, which the next read brings.
    if (m_held.size() == 0) {
        first = index;
        last = std::min(last, first + kFirstReadRows);
    }
    QList<qint64> page;
    for (qsizetype i = first; i < last; ++i) {
        if (!m_held.contains(m_keys.at(i)))
            page << m_keys.at(i);
    }
    return page;
}

const QVariantList* RowLoader::row(int index, bool retry)
{
    if (index < 0 || index >= m_keys.size())
        return nullptr;
    const qint64 key = m_keys.at(index);
    // An empty entry would otherwise keep the row from being read again for as long as it is held.
    if (retry) {
        if (const QVariantList* held = m_held.find(key); held && held->isEmpty())
            m_held.forget(key);
    }
    if (!m_held.contains(key)) {
        const QList<qint64> page = pageAround(index);
        const QStringList extras = m_extraExpressions ? m_extraExpressions() : QStringList();
        const Table::KeyedRows read = m_table.rowsWithKeys(page, extras);
        QList<std::pair<qint64, QVariantList>> rows;
        for (const qint64 pageKey : page)
            rows << std::pair{pageKey, read.rows.value(pageKey)}; // a row gone meanwhile is held empty
        m_held.keep(rows);
    }
    const QVariantList* values = m_held.find(key);
    return values && !values->isEmpty() ? values : nullptr;
}

void RowLoader::holdUnreadable(int index)
{
    QList<std::pair<qint64, QVariantList>> rows;
    // Rows of the page already held are left out by pageAround() and keep their values.
    for (const qint64 key : pageAround(index))
        rows << std::pair{key, QVariantList()};
    m_held.keep(rows);
}

void RowLoader::appendRow(qint64 key, const QVariantList& values)
{
    m_keys << key;
    m_held.keep({{key, values}});
}

void RowLoader::replaceRow(qint64 key, const QVariantList& values)
{
    m_held.keep({{key, values}});
}

void RowLoader::removeAt(int index)
{
    // Later rows move up by one, yet their cached values still match because they are held by key.
    m_held.forget(m_keys.takeAt(index));
}
