#include "Database.h"

#include "DataError.h"
#include "DateText.h"
#include "SqlScript.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {

QString nextConnectionName(const QString& alias)
{
    static QAtomicInt counter;
    return QStringLiteral("inspection-planner/%1/%2").arg(alias).arg(counter.fetchAndAddRelaxed(1));
}

QString schemaResource(const QString& alias)
{
    return QStringLiteral(":/schema/%1.sql").arg(alias);
}

bool isLocalAlias(const QString& alias)
{
    return alias == QLatin1String("Local_DB");
}

} // namespace

Database::Database(const AliasConfig& config)
    : m_config(config)
    , m_connectionName(nextConnectionName(config.alias))
{
    const QFileInfo file(config.path);
    if (!file.exists()) {
        if (!config.createIfMissing)
            fail(QStringLiteral("database file \"%1\" does not exist").arg(config.path), {});
        if (!QDir().mkpath(file.absolutePath()))
            fail(QStringLiteral("cannot create the folder \"%1\"").arg(file.absolutePath()), {});
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(config.path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(config.busyTimeoutMs));
    if (!m_db.open())
        fail(QStringLiteral("cannot open \"%1\"").arg(config.path), m_db.lastError().text());

    applySettings();
    // The embedded default and the local working table are ours to create; a configured shared file is not.
    if (config.createIfMissing || isLocalAlias(config.alias)) {
        const auto script = SqlScript::fromResource(schemaResource(config.alias));
        for (const auto& sql : script)
            execute(sql);
    }
    loadColumnTypes();
}

Database::~Database()
{
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::applySettings()
{
    if (isLocalAlias(m_config.alias)) {
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    } else {
        // The shared file may lie on a network share, where WAL cannot work: keep the rollback journal and make
        // every commit durable before another desktop reads it.
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    execute(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_config.busyTimeoutMs));
}

void Database::loadColumnTypes()
{
    m_tableColumns.clear();
    m_dateColumns.clear();
    const auto tables = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"), {});
    for (const auto& table : tables.rows) {
        const QString name = table.value(0).toString();
        const auto info = select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {name});
        QStringList names;
        for (const auto& column : info.rows) {
            const QString columnName = column.value(0).toString();
            names << columnName;
            if (column.value(1).toString().contains(QLatin1String("DATE"), Qt::CaseInsensitive) ||
                columnName.compare(QLatin1String("Results_DATE"), Qt::CaseInsensitive) == 0) {
                m_dateColumns.insert(columnName.toLower());
                detectDateForm(name, columnName);
            }
        }
        m_tableColumns.insert(name.toLower(), names);
    }
}

void Database::detectDateForm(const QString& table, const QString& column)
{
    const auto sample =
        select(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" IS NOT NULL LIMIT 1").arg(column, table), {});
    if (!sample.rows.isEmpty() && DateText::tryParse(sample.rows.first().value(0).toString()))
        m_datesAsDateText = true;
}

void Database::fail(const QString& what, const QString& engineText) const
{
    throw DataError(QStringLiteral("Database \"%1\": %2").arg(m_config.alias, what), engineText);
}

QSqlQuery& Database::statement(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return *found;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(QStringLiteral("the statement \"%1\" was rejected").arg(sql.simplified()), query.lastError().text());
    return *m_statements.insert(sql, std::move(query));
}

void Database::run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec()) {
        const QString engineText = query.lastError().text();
        query.finish();
        fail(QStringLiteral("the statement \"%1\" failed").arg(sql.simplified()), engineText);
    }
}

ResultSet Database::select(const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = statement(sql);
    run(query, sql, values);

    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);

    ResultSet result;
    result.columns = std::make_shared<const QStringList>(names);
    const int count = record.count();
    while (query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << query.value(i);
        result.rows << row;
    }
    const bool failed = query.lastError().isValid();
    const QString engineText = query.lastError().text();
    // Finishing releases the engine's read lock: no statement stays open between two reads.
    query.finish();
    if (failed)
        fail(QStringLiteral("reading the rows of \"%1\" failed").arg(sql.simplified()), engineText);
    return result;
}

int Database::execute(const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = statement(sql);
    run(query, sql, values);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

void Database::prepare(const QString& sql)
{
    statement(sql);
}

QVariant Database::insert(const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = statement(sql);
    run(query, sql, values);
    const QVariant key = query.lastInsertId();
    query.finish();
    return key;
}

bool Database::hasTable(const QString& table)
{
    if (!m_tableColumns.contains(table.toLower()))
        loadColumnTypes();
    return m_tableColumns.contains(table.toLower());
}

QStringList Database::columns(const QString& table)
{
    if (!hasTable(table))
        fail(QStringLiteral("cannot open table \"%1\"").arg(table), QStringLiteral("no such table"));
    return m_tableColumns.value(table.toLower());
}

bool Database::isDateColumn(const QString& column) const
{
    return m_dateColumns.contains(column.toLower());
}

QVariant Database::storedDate(QDate date) const
{
    return m_datesAsDateText ? DateText::format(date) : date.toString(Qt::ISODate);
}

std::optional<QDate> Database::readStoredDate(const QVariant& value) const
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    // SQLite keeps dates as ISO text, possibly with a time of day after them.
    const QString text = value.toString().trimmed();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (date.isValid() && (text.size() == 10 || text.at(10) == u' ' || text.at(10) == u'T'))
        return date;
    return DateText::tryParse(text);
}

void Database::begin(Lock lock)
{
    execute(lock == Lock::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

void Database::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    execute(QStringLiteral("ROLLBACK"));
}
