/*
 * Joins lines into a statement, has its named parameters turned into positional ones and hands
 * text and values to the database. Lines come first, then bindings, then a run, because each
 * changed line drops the values. open() stores the whole result for the cursor methods and row();
 * the forEach methods and execute() run the statement without storing rows. Changing the lines
 * does not close an open query: its rows stay until close(), and open() returns early until then.
 */
#include "Query.h"

#include "DataError.h"
#include "Database.h"

#include <QCoreApplication>

Query::Query(Database& database, QString name)
    : m_database(database)
    , m_name(std::move(name))
{
}

QString Query::describe() const
{
    return QCoreApplication::translate("Query", "%1 on \"%2\"").arg(m_name, m_database.alias());
}

void Query::rebuildParameters()
{
    m_parameters = StatementParameters::parse(sql());
    m_values.clear();
    m_prepared = false;
}

void Query::clearSql()
{
    m_lines.clear();
    rebuildParameters();
}

void Query::addLine(const QString& line)
{
    m_lines << line;
    rebuildParameters();
}

QStringList Query::parameterNames() const
{
    QStringList unique;
    for (const auto& name : m_parameters.names) {
        if (!unique.contains(name, Qt::CaseInsensitive))
            unique << name;
    }
    return unique;
}

void Query::bind(const QString& name, const QVariant& value)
{
    if (!m_parameters.names.contains(name, Qt::CaseInsensitive))
        throw DataError(
            QCoreApplication::translate("Query", "%1: the statement has no parameter \"%2\"").arg(describe(), name));
    // Keyed in lower case, so Day and day share one value and the last binding wins.
    m_values.insert(name.toLower(), value);
}

void Query::bindText(const QString& name, const QString& value)
{
    // An empty text is still a text: it must not turn into NULL on the way to the engine.
    bind(name, value.isNull() ? QStringLiteral("") : value);
}

void Query::bindDate(const QString& name, QDate value)
{
    bind(name, m_database.storedDate(value));
}

// Gives one value per placeholder, in statement order, not one per name: for the names day, crew,
// Day it returns the day value, the crew value and the day value again, where parameterNames()
// lists only two.
QVariantList Query::boundValues() const
{
    QVariantList values;
    values.reserve(m_parameters.names.size());
    for (const auto& name : m_parameters.names) {
        const auto found = m_values.constFind(name.toLower());
        if (found == m_values.cend())
            throw DataError(
                QCoreApplication::translate("Query", "%1: parameter \"%2\" has no value").arg(describe(), name));
        values << *found;
    }
    return values;
}

void Query::open()
{
    if (m_active)
        return;
    if (m_lines.isEmpty())
        throw DataError(QCoreApplication::translate("Query", "%1: no statement to run").arg(describe()));
    // The query counts as active only after the read has succeeded: if select() throws, it stays
    // closed.
    m_result = m_database.select(m_parameters.positionalSql, boundValues());
    m_active = true;
    m_position = 0;
}

void Query::forEachRowInPlace(const std::function<void(const ResultRow& row)>& row)
{
    // Drops rows left from an earlier open(), and leaves the query closed even if the run below
    // throws.
    close();
    if (m_lines.isEmpty())
        throw DataError(QCoreApplication::translate("Query", "%1: no statement to run").arg(describe()));
    m_database.forEachRow(m_parameters.positionalSql, boundValues(), row);
}

void Query::forEachLatestDay(const QStringList& keyColumns, const QString& dateColumn,
                             const std::function<void(const Database::LatestDay& group)>& group)
{
    close();
    if (m_lines.isEmpty())
        throw DataError(QStringLiteral("%1: no statement to run").arg(describe()));
    m_database.forEachLatestDay(keyColumns, dateColumn, m_parameters.positionalSql, boundValues(), group);
}

void Query::forEachRow(const std::function<void(const Record& row)>& row)
{
    std::shared_ptr<const QStringList> columns;
    forEachRowInPlace([&](const ResultRow& current) {
        if (!columns) {
            QStringList names;
            for (int i = 0; i < current.columnCount(); ++i)
                names << current.columnName(i);
            columns = std::make_shared<const QStringList>(names);
        }
        QVariantList values;
        values.reserve(columns->size());
        for (int i = 0; i < columns->size(); ++i)
            values << current.value(i);
        row(Record(columns, std::move(values), m_name));
    });
}

// The lines and bound values stay, so the query can be opened again with only the changed
// parameters bound anew.
void Query::close()
{
    m_active = false;
    m_result = {};
    m_position = 0;
}

void Query::prepare()
{
    m_database.prepare(m_parameters.positionalSql);
    m_prepared = true;
}

void Query::execute()
{
    if (m_lines.isEmpty())
        throw DataError(QCoreApplication::translate("Query", "%1: no statement to run").arg(describe()));
    m_database.execute(m_parameters.positionalSql, boundValues());
}

void Query::first()
{
    m_position = 0;
}

void Query::next()
{
    if (m_position < recordCount())
        ++m_position;
}

bool Query::atEnd() const
{
    return m_position >= recordCount();
}

Record Query::row() const
{
    if (!m_active)
        throw DataError(QCoreApplication::translate("Query", "%1: the query is not open").arg(describe()));
    // Past the end the cursor stays on the last row, as a dataset at its end does.
    const int index = std::min(m_position, recordCount() - 1);
    // With three rows, position 3 gives index 2. With none the index is -1 and the Record gets no
    // values, so its fields read as null.
    return Record(m_result.columns, index >= 0 ? m_result.rows.at(index) : QVariantList(), m_name);
}
