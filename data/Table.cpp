#include "Table.h"

#include "DataError.h"
#include "Database.h"
#include "DateText.h"

#include <QFileInfo>

namespace {
constexpr int kCursorPageRows = 256;

QString comparisonOperator(FilterCondition::Comparison comparison)
{
    switch (comparison) {
    case FilterCondition::Comparison::Equal:
        return QStringLiteral("=");
    case FilterCondition::Comparison::AtLeast:
        return QStringLiteral(">=");
    case FilterCondition::Comparison::AtMost:
        return QStringLiteral("<=");
    }
    return QStringLiteral("=");
}
} // namespace

Table::Table(Database& database, const QString& fileName, QString orderField, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_tableName(QFileInfo(fileName).completeBaseName())
    , m_orderField(std::move(orderField))
{
}

void Table::fail(const QString& what) const
{
    throw DataError(QStringLiteral("Table \"%1\" in \"%2\": %3").arg(m_tableName, m_database.alias(), what));
}

void Table::requireOpen(const QString& operation) const
{
    if (!m_open)
        fail(QStringLiteral("cannot %1, the table is not open").arg(operation));
}

void Table::open()
{
    if (m_open)
        return;
    m_database.columns(m_tableName);
    m_open = true;
    m_loaded = false;
    m_position = 0;
    emit opened();
}

void Table::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_page = {};
    m_loaded = false;
    m_position = 0;
    emit closed();
}

void Table::setFilter(TableFilter filter)
{
    m_filter = std::move(filter);
    m_loaded = false;
}

void Table::setFiltered(bool filtered)
{
    m_filtered = filtered;
    m_loaded = false;
}

QString Table::quoted(const QString& field)
{
    const QStringList columns = m_database.columns(m_tableName);
    const qsizetype index = columns.indexOf(field.trimmed(), Qt::CaseInsensitive);
    if (index < 0)
        fail(QStringLiteral("no field \"%1\"").arg(field));
    return u'"' + columns.at(index) + u'"';
}

QVariant Table::storageValue(const QString& field, const QString& text) const
{
    if (m_database.isDateColumn(field))
        return m_database.storedDate(DateText::parse(text));
    return text.isNull() ? QStringLiteral("") : text;
}

QString Table::filterClause(QVariantList& values)
{
    if (!m_filtered)
        return {};
    QStringList parts;
    for (const auto& condition : m_filter) {
        parts << QStringLiteral("%1 %2 ?").arg(quoted(condition.field), comparisonOperator(condition.comparison));
        values << storageValue(condition.field, condition.value);
    }
    return parts.join(QStringLiteral(" AND "));
}

Table::Page Table::fetchPage(const std::optional<Position>& after, int limit)
{
    if (!m_open)
        return Page{std::make_shared<const QStringList>(), {}, {}, true};

    const QString key = m_database.rowKeyExpression();
    QVariantList values;
    QStringList conditions;
    if (const QString filter = filterClause(values); !filter.isEmpty())
        conditions << filter;

    QString order = key;
    if (!m_orderField.isEmpty()) {
        const QString orderField = quoted(m_orderField);
        order = orderField + QStringLiteral(", ") + key;
        if (after && after->orderValue.isNull()) {
            // Null order values come first; after one of them come the later nulls, then every other row.
            conditions << QStringLiteral("(%1 IS NOT NULL OR %2 > ?)").arg(orderField, key);
            values << after->key;
        } else if (after) {
            // Written as a range on the order field so that its index serves the page.
            conditions << QStringLiteral("%1 >= ? AND (%1 > ? OR %2 > ?)").arg(orderField, key);
            values << after->orderValue << after->orderValue << after->key;
        }
    } else if (after) {
        conditions << key + QStringLiteral(" > ?");
        values << after->key;
    }

    QString sql = QStringLiteral("SELECT %1, * FROM \"%2\"").arg(key, m_tableName);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(order);
    values << limit;

    Page page = pageOf(m_database.select(sql, values));
    page.complete = page.rows.size() < limit;
    return page;
}

Table::Page Table::pageOf(ResultSet result) const
{
    Page page;
    page.columns = std::make_shared<const QStringList>(result.columns->mid(1));
    const qsizetype orderIndex = m_orderField.isEmpty() ? -1 : page.columns->indexOf(m_orderField, Qt::CaseInsensitive);
    page.rows.reserve(result.rows.size());
    page.positions.reserve(result.rows.size());
    for (auto& row : result.rows) {
        const QVariant rowKey = row.takeFirst();
        page.positions << Position{orderIndex >= 0 ? row.at(orderIndex) : QVariant(), rowKey};
        page.rows << std::move(row);
    }
    return page;
}

Record Table::recordOf(const Page& page, qsizetype row) const
{
    return Record(&m_database, page.columns, row >= 0 && row < page.rows.size() ? page.rows.at(row) : QVariantList(),
                  m_tableName);
}

void Table::loadCursorPage(const std::optional<Position>& after)
{
    m_page = fetchPage(after, kCursorPageRows);
    m_position = 0;
    m_loaded = true;
}

void Table::first()
{
    requireOpen(QStringLiteral("go to the first row"));
    m_loaded = false;
    m_position = 0;
}

bool Table::atEnd()
{
    requireOpen(QStringLiteral("read"));
    if (!m_loaded)
        loadCursorPage(std::nullopt);
    return m_position >= m_page.rows.size();
}

void Table::next()
{
    if (atEnd())
        return;
    ++m_position;
    if (m_position == m_page.rows.size() && !m_page.complete) {
        const Position last = m_page.positions.last();
        const Page before = m_page;
        loadCursorPage(last);
        if (m_page.rows.isEmpty()) {
            // At the end the cursor keeps its last row.
            m_page = before;
            m_position = before.rows.size();
        }
    }
}

Record Table::row()
{
    const bool end = atEnd();
    const qsizetype index = end ? m_page.rows.size() - 1 : m_position;
    return recordOf(m_page, index);
}

bool Table::locate(const QString& fieldList, const QStringList& values)
{
    requireOpen(QStringLiteral("locate"));
    const QStringList fields = fieldList.split(u';');
    if (fields.size() != values.size())
        fail(QStringLiteral("locate on \"%1\" was given %2 values").arg(fieldList).arg(values.size()));

    QVariantList bound;
    QStringList conditions;
    if (const QString filter = filterClause(bound); !filter.isEmpty())
        conditions << filter;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString field = quoted(fields.at(i));
        if (values.at(i).isEmpty()) {
            conditions << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(field);
        } else {
            conditions << field + QStringLiteral(" = ?");
            bound << storageValue(fields.at(i).trimmed(), values.at(i));
        }
    }
    const QString key = m_database.rowKeyExpression();
    const QString sql = QStringLiteral("SELECT %1, * FROM \"%2\" WHERE %3 LIMIT 1")
                            .arg(key, m_tableName, conditions.join(QStringLiteral(" AND ")));
    Page found = pageOf(m_database.select(sql, bound));
    if (found.rows.isEmpty())
        return false;
    m_page = found;
    m_position = 0;
    m_loaded = true;
    return true;
}

void Table::append(const QList<FieldValue>& values)
{
    requireOpen(QStringLiteral("append a row"));
    insertRow(values);
    m_loaded = false;
}

QVariant Table::insertRow(const QList<FieldValue>& values)
{
    QStringList fields;
    QStringList placeholders;
    QVariantList bound;
    for (const auto& value : values) {
        fields << quoted(value.field);
        placeholders << QStringLiteral("?");
        bound << storageValue(value.field, value.text);
    }
    const QString sql = fields.isEmpty() ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(m_tableName)
                                         : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                               .arg(m_tableName, fields.join(QStringLiteral(", ")),
                                                    placeholders.join(QStringLiteral(", ")));
    return m_database.insert(sql, bound);
}

void Table::updateRow(const QVariant& key, const QList<FieldValue>& values)
{
    if (values.isEmpty())
        return;
    QStringList assignments;
    QVariantList bound;
    for (const auto& value : values) {
        assignments << quoted(value.field) + QStringLiteral(" = ?");
        bound << storageValue(value.field, value.text);
    }
    bound << key;
    const QString sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3 = ?")
                            .arg(m_tableName, assignments.join(QStringLiteral(", ")), m_database.rowKeyExpression());
    if (m_database.execute(sql, bound) == 0)
        fail(QStringLiteral("the row being stored no longer exists; another user may have deleted it"));
}

void Table::deleteRow(const QVariant& key)
{
    m_database.execute(
        QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?").arg(m_tableName, m_database.rowKeyExpression()), {key});
}
