/*
 * Reads and writes one database table, building each statement from quoted names and passing the
 * values separately as bound parameters. The cursor methods share one loaded page and a position
 * in it: atEnd() loads the first page when needed, next() moves on and fetches the following page,
 * and row() reads the current row. Changing the filter drops the page, so reading starts over. The
 * writing methods turn text into the engine's stored form first and leave the loaded page as it
 * is, so the cursor shows their changes only in pages fetched afterwards.
 */
#include "Table.h"

#include "DataError.h"
#include "Database.h"
#include "DateText.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Rows the cursor holds at a time.
constexpr int kCursorPageRows = 256;
// Rows per multi-row statement: few statements, and well below every engine's limit on bound values.
constexpr int kAppendBatchRows = 200;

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

// "(?, ?, ?), (?, ?, ?)" for rows of the given width.
QString valueRows(int rows, int width)
{
    QStringList placeholders(width, QStringLiteral("?"));
    const QString row = u'(' + placeholders.join(QStringLiteral(", ")) + u')';
    return QStringList(rows, row).join(QStringLiteral(", "));
}
} // namespace

// The table is named after the file without its folder and last extension: "data/items.dbf" gives
// "items", "a.b.dbf" gives "a.b".
Table::Table(Database& database, const QString& fileName, QString orderField, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_tableName(QFileInfo(fileName).completeBaseName())
    , m_orderField(std::move(orderField))
{
}

void Table::fail(const QString& what) const
{
    throw DataError(
        QCoreApplication::translate("Table", "Table \"%1\" in \"%2\": %3").arg(m_tableName, m_database.alias(), what));
}

void Table::requireOpen(const QString& operation) const
{
    if (!m_open)
        fail(QCoreApplication::translate("Table", "cannot %1, the table is not open").arg(operation));
}

void Table::open()
{
    if (m_open)
        return;
    // Both calls come before m_open is set, so a throw from either leaves the table closed and
    // opened() unsent.
    m_database.checkFile();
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
    // The state is cleared before the signal, so that a slot already finds the table closed.
    // Filter and order field stay for the next open().
    m_open = false;
    m_page = {};
    m_loaded = false;
    m_position = 0;
    emit closed();
}

// Takes effect only while setFiltered(true) holds; until then the conditions are kept but not
// used.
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

QString Table::quotedName()
{
    return m_database.quotedTable(m_tableName);
}

QString Table::quoted(const QString& field)
{
    return m_database.quotedField(m_tableName, field);
}

// Filters and single-row writes both convert through here, so a condition is compared in the same
// form in which such a write stores the field. storageValues() follows the same rule for many
// rows.
QVariant Table::storageValue(const QString& field, const QString& text) const
{
    if (SchemaCatalog::isDateField(field))
        return m_database.storedDate(DateText::parse(text));
    return text.isNull() ? QStringLiteral("") : text;
}

// Appends the filter's values in the order of their placeholders. The conditions in more come last
// and bring no values, so the caller must bind theirs after these. The text starts with a space,
// or is empty when there is no condition, and can follow a table name directly.
QString Table::whereClause(QVariantList& values, const QStringList& more)
{
    QStringList parts;
    if (m_filtered) {
        for (const auto& condition : m_filter) {
            parts << QStringLiteral("%1 %2 ?").arg(quoted(condition.field), comparisonOperator(condition.comparison));
            values << storageValue(condition.field, condition.value);
        }
    }
    parts << more;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The row key always ends the order, so rows with equal order values still have one fixed
// sequence. fetchPage() relies on this to continue after a given row without skipping or repeating
// others.
QString Table::orderClause()
{
    const QString key = m_database.rowKey(m_tableName);
    // Nulls first on every engine, as SQLite orders them anyway.
    return QStringLiteral(" ORDER BY ") +
           (m_orderField.isEmpty() ? key : quoted(m_orderField) + QStringLiteral(" NULLS FIRST, ") + key);
}

// Reads the rows after the last one of the loaded page, or from the start when none is loaded. It
// continues by value rather than by offset, so rows deleted earlier in the order do not shift the
// next page. m_page is only read here; the caller decides whether to replace it.
Table::Page Table::fetchPage(int limit)
{
    const QString key = m_database.rowKey(m_tableName);
    QVariantList values;
    QStringList after;
    if (m_loaded && !m_page.keys.isEmpty()) {
        const qint64 lastKey = m_page.keys.last();
        if (m_orderField.isEmpty()) {
            after << key + QStringLiteral(" > ?");
        } else if (const QVariant lastOrder = m_page.orderValues.last(); lastOrder.isNull()) {
            // Null order values come first; after one of them come the later nulls, then every other row.
            after << QStringLiteral("(%1 IS NOT NULL OR %2 > ?)").arg(quoted(m_orderField), key);
        } else {
            // Written as a range on the order field so that its index serves the page.
            after << QStringLiteral("%1 >= ? AND (%1 > ? OR %2 > ?)").arg(quoted(m_orderField), key);
        }
        if (!m_orderField.isEmpty() && !m_page.orderValues.last().isNull())
            values << m_page.orderValues.last() << m_page.orderValues.last();
        values << lastKey;
    }
    // Binding order must match the text: first the filter's values, then those of the
    // continuation, then the limit.
    QVariantList bound;
    const QString where = whereClause(bound, after);
    bound << values << limit;
    // The key goes first, where its position does not depend on the table's columns; it is taken
    // off the column names and off each row below.
    const QString sql = QStringLiteral("SELECT %1, * FROM %2%3%4 LIMIT ?").arg(key, quotedName(), where, orderClause());

    Page page;
    // Counted within the table's own columns, which fits the rows once their leading key is
    // removed.
    const qsizetype orderIndex = [&] {
        if (m_orderField.isEmpty())
            return qsizetype(-1);
        return SchemaCatalog::indexOfField(m_database.columns(m_tableName), m_orderField);
    }();
    const ResultSet result = m_database.select(sql, bound);
    page.columns = std::make_shared<const QStringList>(result.columns->mid(1));
    for (auto row : result.rows) {
        page.keys << row.takeFirst().toLongLong();
        page.orderValues << (orderIndex >= 0 ? row.at(orderIndex) : QVariant());
        page.rows << std::move(row);
    }
    // A full page proves nothing about the end. With exactly 256 rows the page stays incomplete,
    // and next() learns from an empty second fetch that nothing follows; with 300 rows the second
    // page holds 44 and is complete at once.
    page.complete = page.rows.size() < limit;
    return page;
}

// Runs no query; the next read fetches the first page again and so sees current data.
void Table::first()
{
    requireOpen(QCoreApplication::translate("Table", "go to the first row"));
    m_loaded = false;
    m_position = 0;
}

// Also the place where the first page is loaded, which is why next() and row() call it before they
// touch m_page.
bool Table::atEnd()
{
    requireOpen(QCoreApplication::translate("Table", "read"));
    if (!m_loaded) {
        m_page = fetchPage(kCursorPageRows);
        m_position = 0;
        m_loaded = true;
    }
    return m_position >= m_page.rows.size();
}

void Table::next()
{
    if (atEnd())
        return;
    ++m_position;
    // The old page must still be in m_page during the fetch, since its last row marks where the
    // next page starts.
    if (m_position == m_page.rows.size() && !m_page.complete) {
        Page following = fetchPage(kCursorPageRows);
        // At the end the cursor keeps its last row.
        if (!following.rows.isEmpty()) {
            m_page = std::move(following);
            m_position = 0;
        } else {
            m_page.complete = true;
        }
    }
}

Record Table::row()
{
    // Past the end the index falls back to the last row held, and for an empty result it becomes
    // -1, which yields a record without values.
    const bool end = atEnd();
    const qsizetype index = end ? m_page.rows.size() - 1 : m_position;
    return Record(m_page.columns, index >= 0 ? m_page.rows.at(index) : QVariantList(), m_tableName);
}

// Gives the keys of the whole filtered table in cursor order without moving the cursor. A closed
// table yields an empty list instead of an error.
QList<qint64> Table::keys()
{
    QList<qint64> keys;
    if (!m_open)
        return keys;
    QVariantList values;
    const QString where = whereClause(values);
    m_database.forEachRow(
        QStringLiteral("SELECT %1 FROM %2%3%4").arg(m_database.rowKey(m_tableName), quotedName(), where, orderClause()),
        values, [&](const ResultRow& row) { keys << row.integer(0); });
    return keys;
}

// Fetches rows by key alone, ignoring the filter. Keys that no longer exist are simply absent from
// the result. The extra expressions go into the statement as SQL, and their values follow the
// table's columns under the names extra1, extra2 and so on.
Table::KeyedRows Table::rowsWithKeys(const QList<qint64>& keys, const QStringList& extraExpressions)
{
    KeyedRows result;
    QStringList columns = m_database.columns(m_tableName);
    for (qsizetype i = 0; i < extraExpressions.size(); ++i)
        columns << QStringLiteral("extra%1").arg(i + 1);
    result.columns = std::make_shared<const QStringList>(columns);
    if (keys.isEmpty())
        return result;

    // One statement text for every page of this size, padded with its last key.
    constexpr int kKeysPerStatement = 64;
    const QString key = m_database.rowKey(m_tableName);
    QString select = QStringLiteral("SELECT %1, %2.*").arg(key, quotedName());
    for (const auto& expression : extraExpressions)
        select += QStringLiteral(", ") + expression;
    const QString sql =
        QStringLiteral("%1 FROM %2 WHERE %3 IN (%4)")
            .arg(select, quotedName(), key, QStringList(kKeysPerStatement, QStringLiteral("?")).join(u','));
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        QVariantList values;
        // For 70 keys the second statement binds the remaining 6 and then the last key 58 more
        // times; a repeated key in an IN list does not repeat its row.
        for (qsizetype i = start; i < start + kKeysPerStatement; ++i)
            values << keys.at(std::min(i, keys.size() - 1));
        m_database.forEachRow(sql, values, [&](const ResultRow& row) {
            QVariantList read;
            read.reserve(columns.size());
            // Column 0 is the key, so the values start at 1.
            for (qsizetype i = 1; i <= columns.size(); ++i)
                read << row.value(int(i));
            result.rows.insert(row.integer(0), std::move(read));
        });
    }
    return result;
}

// Sorts by the first field only, leaving rows equal in it in no fixed order. At least one field is
// required, as the first one is taken without a check.
QList<QVariantList> Table::rowsOrderedBy(const QStringList& fields, std::shared_ptr<const QStringList>* columns)
{
    QStringList selected;
    for (const QString& field : fields)
        selected << quoted(field);
    QVariantList values;
    const QString where = whereClause(values);
    ResultSet result =
        m_database.select(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                              .arg(selected.join(QLatin1String(", ")), quotedName(), where, selected.first()),
                          values);
    if (columns)
        *columns = result.columns;
    return std::move(result.rows);
}

int Table::count()
{
    QVariantList values;
    const QString where = whereClause(values);
    const ResultSet result =
        m_database.select(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(quotedName(), where), values);
    return result.rows.isEmpty() ? 0 : result.rows.first().first().toInt();
}

// Lays the rows out as one flat list: with 2 fields, field f of row r stands at r * 2 + f. A row
// of the wrong width stops the conversion before the calling append has sent anything.
QVariantList Table::storageValues(const QStringList& fields, const QList<QStringList>& rows) const
{
    QList<bool> dates;
    for (const auto& field : fields)
        dates << SchemaCatalog::isDateField(field);
    QVariantList values;
    values.reserve(rows.size() * fields.size());
    for (const auto& row : rows) {
        if (row.size() != fields.size())
            fail(QStringLiteral("a row of %1 values for %2 fields").arg(row.size()).arg(fields.size()));
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const QString& text = row.at(f);
            if (dates.at(f))
                values << m_database.storedDate(DateText::parse(text));
            else
                values << (text.isNull() ? QStringLiteral("") : text);
        }
    }
    return values;
}

int Table::appendInBatches(int width, const QVariantList& values, const std::function<QString(int rows)>& statementFor)
{
    // The zero test comes first because the remainder and the batch division below cannot be taken
    // with a width of 0.
    if (width == 0 || values.size() % width != 0)
        fail(QStringLiteral("%1 values do not make rows of %2 fields").arg(values.size()).arg(width));
    // Full batches share one statement; the rest go one by one, so that a run prepares at most two statements.
    const qsizetype batchValues = qsizetype(kAppendBatchRows) * width;
    // Integer division rounds down to whole batches. With 3 fields and 450 rows there are 1350
    // values and 600 to a batch, so 1200 go in two batches and the last 50 rows singly.
    const qsizetype inFullBatches = values.size() / batchValues * batchValues;
    int changed = 0;
    if (inFullBatches > 0)
        changed +=
            m_database.executeEach(statementFor(kAppendBatchRows), values.constData(), batchValues, inFullBatches);
    if (inFullBatches < values.size()) {
        changed += m_database.executeEach(statementFor(1), values.constData() + inFullBatches, width,
                                          values.size() - inFullBatches);
    }
    return changed;
}

void Table::appendRows(const QStringList& fields, const QList<QStringList>& rows)
{
    appendValues(fields, storageValues(fields, rows));
}

void Table::appendValues(const QStringList& fields, const QVariantList& values)
{
    QStringList names;
    for (const auto& field : fields)
        names << quoted(field);
    // A true result means the rows have been dealt with; otherwise they go in as INSERT
    // statements.
    if (m_database.copyRows(quotedName(), names, values.constData(), values.size()))
        return;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quotedName(), names.join(u','));
    appendInBatches(int(fields.size()), values,
                    [&](int count) { return insert + valueRows(count, int(fields.size())); });
}

int Table::appendMissing(const QStringList& fields, const QList<QStringList>& rows)
{
    return appendMissingValues(fields, storageValues(fields, rows));
}

// Appends the rows for which no stored row agrees in all the given fields. Since SQL's = is never
// true for a null, a row with a null in one of them counts as missing.
int Table::appendMissingValues(const QStringList& fields, const QVariantList& values)
{
    QStringList names;
    QStringList sources;
    QStringList matches;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString name = quoted(fields.at(i));
        // The engine names the columns of a VALUES list column1, column2 and so on, hence the
        // count from 1.
        const QString source = QStringLiteral("v.column%1").arg(i + 1);
        names << name;
        sources << source;
        matches << QStringLiteral("d.%1 = %2").arg(name, source);
    }
    // The engine reads the whole source before it appends, so a row twice in one batch is appended once, and a
    // later batch sees what earlier ones appended.
    const QString head = QStringLiteral("INSERT INTO %1 (%2) SELECT DISTINCT %3 FROM (VALUES ")
                             .arg(quotedName(), names.join(u','), sources.join(u','));
    const QString tail = QStringLiteral(") AS v WHERE NOT EXISTS (SELECT 1 FROM %1 AS d WHERE %2)")
                             .arg(quotedName(), matches.join(QStringLiteral(" AND ")));
    return appendInBatches(int(fields.size()), values,
                           [&](int count) { return head + valueRows(count, int(fields.size())) + tail; });
}

qint64 Table::insertRow(const QList<FieldValue>& values)
{
    QStringList fields;
    QStringList placeholders;
    QVariantList bound;
    for (const auto& value : values) {
        fields << quoted(value.field);
        placeholders << QStringLiteral("?");
        bound << storageValue(value.field, value.text);
    }
    // An INSERT with an empty column list is not valid everywhere, so a row without values is
    // added through DEFAULT VALUES.
    const QString sql = fields.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName())
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(quotedName(), fields.join(QStringLiteral(", ")),
                                                    placeholders.join(QStringLiteral(", ")));
    return m_database.insert(m_tableName, sql, bound);
}

void Table::updateRow(qint64 key, const QList<FieldValue>& values)
{
    // Without assignments the SET clause would be empty, so nothing is sent and the row's
    // existence is not checked either.
    if (values.isEmpty())
        return;
    QStringList assignments;
    QVariantList bound;
    for (const auto& value : values) {
        assignments << quoted(value.field) + QStringLiteral(" = ?");
        bound << storageValue(value.field, value.text);
    }
    // The key belongs to the last placeholder, after all the assignments.
    bound << key;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(quotedName(), assignments.join(QStringLiteral(", ")), m_database.rowKey(m_tableName));
    if (m_database.execute(sql, bound) == 0)
        fail(QCoreApplication::translate("Table",
                                         "the row being stored no longer exists; another user may have deleted it"));
}

// Unlike updateRow(), ignores the number of rows changed: deleting a row that is already gone is
// no error.
void Table::deleteRow(qint64 key)
{
    m_database.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedName(), m_database.rowKey(m_tableName)),
                       {key});
}
