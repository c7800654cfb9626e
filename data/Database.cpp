#include "Database.h"

#include "DateText.h"
#include "DiskSpace.h"
#include "Record.h"
#include "SqlScript.h"
#include "SqliteStatements.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <sqlite3.h>

namespace {

const QString kLocalDb = QStringLiteral("Local_DB");
const QString kPreScheduleTable = QStringLiteral("Check_Schedule");
const QStringList kPreScheduleFields{QStringLiteral("Temp_MEMBER"), QStringLiteral("Temp_EQMT"),
                                     QStringLiteral("Temp_ITEM"), QStringLiteral("Temp_DATE")};
// On a server the daily schedule carries its own key for grid edits; SQLite rows have their rowid.
const QString kServerRowKey = QStringLiteral("Daily_KEY");
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoError = 10;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;

QString nextConnectionName(const QString& alias)
{
    static QAtomicInt counter;
    return QStringLiteral("inspection-planner/%1/%2").arg(alias).arg(counter.fetchAndAddRelaxed(1));
}

bool isLocalAlias(const QString& alias)
{
    return alias == kLocalDb;
}

// FNV-1a: a key that stays the same on every desktop and in every version.
qint64 stableKey(const QString& text)
{
    quint64 hash = 14695981039346656037ull;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 1099511628211ull;
    }
    return qint64(hash);
}

int sqliteCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

QString textOfUtf8(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return text.isNull() ? QStringLiteral("") : text;
}

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

// Waits for another connection's lock in short sleeps, so that an observer can keep the window alive and stop.
struct Database::BusyWait
{
    int timeoutMs = 0;
    const WaitObserver* observer = nullptr;
    QElapsedTimer timer;
    bool stopped = false;
    bool waited = false;    // since the statement began
    bool observing = false; // the observer has the event loop: the connection must not be used

    static int handler(void* context, int count)
    {
        auto* wait = static_cast<BusyWait*>(context);
        if (count == 0) {
            wait->timer.start();
            wait->stopped = false;
            wait->waited = true;
        }
        const qint64 waited = wait->timer.elapsed();
        if (waited >= wait->timeoutMs)
            return 0;
        if (wait->observer->waiting) {
            wait->observing = true;
            const bool goOn = wait->observer->waiting(int(waited));
            wait->observing = false;
            if (!goOn) {
                wait->stopped = true;
                return 0;
            }
        }
        QThread::msleep(count < 10 ? 1 : 10);
        return 1;
    }
};

Database::Database(const AliasConfig& config, SetUp when)
    : m_config(config)
    , m_engine(config.driver == Driver::Postgresql ? Engine::Postgresql : Engine::Sqlite)
    , m_connectionName(nextConnectionName(config.alias))
{
    try {
        // A file still to be made is made by setUp(), so that a refused start-up leaves none behind.
        const bool fileToMake =
            m_engine == Engine::Sqlite && m_config.createIfMissing && !QFileInfo::exists(m_config.path);
        if (when == SetUp::Now || !fileToMake) {
            connect();
            if (isLocalAlias(m_config.alias))
                checkLocalTable();
        }
        if (when == SetUp::Now)
            setUp();
    } catch (...) {
        m_statements.clear();
        m_sqlite.reset();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

Database::~Database()
{
    m_statements.clear();
    m_sqlite.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString Database::location() const
{
    if (m_engine == Engine::Sqlite)
        return m_config.path;
    return QCoreApplication::translate("Database", "PostgreSQL server %1:%2, database \"%3\", user \"%4\"")
        .arg(m_config.host)
        .arg(m_config.port)
        .arg(m_config.database, m_config.user);
}

void Database::connect()
{
    if (m_engine == Engine::Sqlite)
        openSqlite();
    else
        openPostgresql();
}

void Database::openSqlite()
{
    const QFileInfo file(m_config.path);
    if (!file.exists()) {
        if (!m_config.createIfMissing)
            fail(QCoreApplication::translate("Database", "the database file does not exist"));
        if (!QDir().mkpath(file.absolutePath()))
            fail(QCoreApplication::translate("Database", "cannot create the folder \"%1\"").arg(file.absolutePath()));
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_config.path);
    if (!m_db.open())
        fail(QCoreApplication::translate("Database", "cannot open the database file"), m_db.lastError());

    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        fail(QCoreApplication::translate("Database", "the SQLite driver gives no connection handle"));
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    m_sqlite = std::make_unique<SqliteStatements>(connection);
    m_busyWait = std::make_unique<BusyWait>();
    m_busyWait->timeoutMs = m_config.busyTimeoutMs;
    m_busyWait->observer = &m_waitObserver;
    sqlite3_busy_handler(connection, &BusyWait::handler, m_busyWait.get());
    m_file = FileIdentity::of(m_config.path);
    // Reading the schema fails at once on a file that is no database or is damaged.
    select(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
}

void Database::openPostgresql()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    m_db.setHostName(m_config.host);
    m_db.setPort(m_config.port);
    m_db.setDatabaseName(m_config.database);
    m_db.setUserName(m_config.user);
    // No password here: libpq reads it from PGPASSWORD or the password file. A short connect timeout and
    // keepalives make an unreachable or vanished server an error within seconds rather than a hang.
    QStringList options{QStringLiteral("connect_timeout=5"),  QStringLiteral("keepalives=1"),
                        QStringLiteral("keepalives_idle=10"), QStringLiteral("keepalives_interval=5"),
                        QStringLiteral("keepalives_count=3"), QStringLiteral("application_name=inspection-planner")};
    if (!m_config.sslMode.isEmpty())
        options << QStringLiteral("sslmode=") + m_config.sslMode;
    if (!m_config.schema.isEmpty())
        options << QStringLiteral("options=-csearch_path=") + m_config.schema;
    m_db.setConnectOptions(options.join(u';'));
    if (!m_db.open())
        fail(QCoreApplication::translate("Database", "cannot connect"), m_db.lastError());
    // Lock waits end as they do on SQLite, after the busy timeout.
    execute(QStringLiteral("SET lock_timeout = %1").arg(m_config.busyTimeoutMs));
}

void Database::checkLocalTable()
{
    if (!hasTable(kPreScheduleTable))
        return;
    const QStringList present = columns(kPreScheduleTable);
    for (const auto& field : kPreScheduleFields) {
        if (!present.contains(field, Qt::CaseInsensitive))
            fail(QCoreApplication::translate("Database", "the table \"%1\" has no field \"%2\"")
                     .arg(kPreScheduleTable, field));
    }
}

void Database::setUp()
{
    if (m_engine == Engine::Postgresql)
        return;
    if (!m_sqlite)
        connect();
    // The embedded default and the local working table are ours to create; a configured shared file is not.
    if (m_config.createIfMissing || isLocalAlias(m_config.alias)) {
        for (const auto& sql : SqlScript::fromResource(QStringLiteral(":/schema/%1.sql").arg(m_config.alias)))
            execute(sql);
        m_tables.clear();
    }
    if (isLocalAlias(m_config.alias)) {
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    } else {
        // The shared file may lie on a network share, where WAL cannot work: keep the rollback journal and make
        // every commit durable before another desktop reads it.
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
    }
}

void Database::checkFile() const
{
    // The connection holds the file it opened: one deleted or replaced under its path would be read and written
    // unseen by anyone else.
    if (m_engine == Engine::Sqlite && FileIdentity::of(m_config.path) != m_file) {
        fail(QCoreApplication::translate("Database", "the file was removed or replaced since it was opened"), {},
             DataError::Kind::FileReplaced);
    }
}

void Database::reconnect()
{
    m_statements.clear();
    m_db.close();
    m_connectionBroken = false;
    m_inTransaction = false;
    if (!m_db.open())
        fail(QCoreApplication::translate("Database", "cannot connect again"), m_db.lastError());
    if (m_engine == Engine::Postgresql)
        execute(QStringLiteral("SET lock_timeout = %1").arg(m_config.busyTimeoutMs));
}

bool Database::isConnectionLost(const QSqlError& error) const
{
    if (m_engine != Engine::Postgresql)
        return false;
    const QString state = error.nativeErrorCode();
    if (error.type() == QSqlError::ConnectionError || state.startsWith(QLatin1String("08")) ||
        state == QLatin1String("57P01") || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return true;
    const QString text = error.text();
    for (const auto* sign : {"server closed the connection", "no connection to the server", "terminating connection",
                             "connection to server", "could not receive data", "could not send data"}) {
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

DataError::Kind Database::kindOfSqlite(int code) const
{
    if (m_busyWait && m_busyWait->stopped) {
        m_busyWait->stopped = false;
        return DataError::Kind::Stopped;
    }
    switch (code & 0xff) {
    case kSqliteBusy:
    case kSqliteLocked:
        return DataError::Kind::Busy;
    case kSqliteFull:
        return DataError::Kind::DiskFull;
    case kSqliteReadOnly:
        return DataError::Kind::ReadOnly;
    case kSqliteIoError:
    case kSqliteCantOpen:
        return DiskSpace::isNearlyFull(m_config.path) ? DataError::Kind::DiskFull : DataError::Kind::General;
    default:
        return DataError::Kind::General;
    }
}

DataError::Kind Database::kindOf(const QSqlError& error) const
{
    if (m_engine == Engine::Sqlite)
        return kindOfSqlite(sqliteCode(error));
    if (isConnectionLost(error))
        return DataError::Kind::ConnectionLost;
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("42501"))
        return DataError::Kind::PermissionDenied;
    if (state == QLatin1String("55P03"))
        return DataError::Kind::Busy;
    if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return DataError::Kind::Serialization;
    if (state == QLatin1String("53100"))
        return DataError::Kind::DiskFull;
    if (state == QLatin1String("25006"))
        return DataError::Kind::ReadOnly;
    return DataError::Kind::General;
}

void Database::fail(const QString& what, const QSqlError& error) const
{
    failWithKind(what, error.text().trimmed(), kindOf(error));
}

void Database::failWithKind(const QString& what, QString engineText, DataError::Kind kind) const
{
    if (kind == DataError::Kind::DiskFull)
        engineText += QCoreApplication::translate("Database", " (the disk is full)");
    if (kind == DataError::Kind::Stopped)
        engineText = QCoreApplication::translate("Database", "the wait for another user's lock was stopped");
    fail(what, engineText, kind);
}

void Database::fail(const QString& what, const QString& engineText, DataError::Kind kind) const
{
    throw DataError(
        QCoreApplication::translate("Database", "Database \"%1\" (%2): %3").arg(m_config.alias, location(), what),
        engineText, kind);
}

namespace {

// A server's row, its values taken from the driver; texts are kept as UTF-8 while the row is current.
class ServerRow : public ResultRow
{
public:
    explicit ServerRow(const QSqlQuery& query)
        : m_query(query)
        , m_record(query.record())
        , m_texts(m_record.count())
    {
    }

    void next()
    {
        for (auto& text : m_texts)
            text.reset();
    }

    int columnCount() const override { return m_record.count(); }
    QString columnName(int column) const override { return m_record.fieldName(column); }
    bool isNull(int column) const override { return m_query.isNull(column); }
    QByteArrayView utf8(int column) const override
    {
        auto& text = m_texts[column];
        if (!text)
            text = m_query.value(column).toString().toUtf8();
        return *text;
    }
    double number(int column) const override { return m_query.value(column).toDouble(); }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }
    QVariant value(int column) const override { return m_query.value(column); }

private:
    const QSqlQuery& m_query;
    QSqlRecord m_record;
    mutable std::vector<std::optional<QByteArray>> m_texts;
};

} // namespace

QSqlQuery& Database::serverStatement(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return *found;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        const QSqlError error = query.lastError();
        if (isConnectionLost(error))
            throw error;
        fail(QCoreApplication::translate("Database", "the statement \"%1\" was rejected").arg(sql.simplified()), error);
    }
    return *m_statements.insert(sql, std::move(query));
}

void Database::run(const QString& sql, const QVariant* values, qsizetype count,
                   const std::function<void(const ResultRow&)>& row, QStringList* columns)
{
    ++m_statementsRun;
    if (m_busyWait && m_busyWait->observing)
        fail(QCoreApplication::translate("Database", "the statement \"%1\" cannot run while another waits for a lock")
                 .arg(sql.simplified()));
    if (m_engine == Engine::Postgresql) {
        runOnServer(sql, values, count, row, columns);
        return;
    }
    if (!m_sqlite)
        fail(QCoreApplication::translate("Database", "the database is not set up yet"));
    if (!m_inTransaction)
        checkFile();
    SqliteStatements::Failure failure;
    const bool ran = m_sqlite->run(
        sql, values, count,
        [&](const ResultRow& current) {
            if (columns && columns->isEmpty()) {
                for (int i = 0; i < current.columnCount(); ++i)
                    *columns << current.columnName(i);
            }
            if (row)
                row(current);
        },
        failure);
    if (std::exchange(m_busyWait->waited, false) && m_waitObserver.ended)
        m_waitObserver.ended();
    if (!ran) {
        failWithKind(QCoreApplication::translate("Database", "the statement \"%1\" failed").arg(sql.simplified()),
                     failure.message, kindOfSqlite(failure.code));
    }
    if (columns && columns->isEmpty())
        *columns = m_sqlite->columnNames(sql);
}

void Database::runOnServer(const QString& sql, const QVariant* values, qsizetype count,
                           const std::function<void(const ResultRow&)>& row, QStringList* columns)
{
    // A connection lost between two commands is made again once; one lost inside a transaction is an error, since
    // the server has dropped what the transaction did.
    for (int attempt = 0;; ++attempt) {
        if (m_connectionBroken && !m_inTransaction)
            reconnect();
        QSqlError error;
        const auto finish = [&](QSqlQuery& query, bool executed) {
            if (executed) {
                ServerRow current(query);
                if (columns) {
                    columns->clear();
                    for (int i = 0; i < current.columnCount(); ++i)
                        *columns << current.columnName(i);
                }
                while (query.next()) {
                    current.next();
                    if (row)
                        row(current);
                }
                m_lastChanges = query.numRowsAffected();
            }
            error = query.lastError();
            query.finish();
        };
        try {
            if (count == 0) {
                // The server prepares only statements that read or change rows; SET, BEGIN and the schema's
                // statements run as they are.
                QSqlQuery query(m_db);
                query.setForwardOnly(true);
                finish(query, query.exec(sql));
            } else {
                QSqlQuery& query = serverStatement(sql);
                for (qsizetype i = 0; i < count; ++i) {
                    const QVariant& value = values[i];
                    // The driver would send bytes as binary data; here they are text, and never NULL, as SQLite
                    // binds them: a saved row holding NULL would never match itself and be appended again.
                    query.bindValue(int(i), value.metaType().id() == QMetaType::QByteArray
                                                ? QVariant(textOfUtf8(value.toByteArray()))
                                                : value);
                }
                finish(query, query.exec());
            }
        } catch (const QSqlError& lost) {
            error = lost;
        }
        if (!error.isValid())
            return;
        if (isConnectionLost(error)) {
            m_connectionBroken = true;
            if (!m_inTransaction && attempt == 0)
                continue;
            m_inTransaction = false;
        }
        fail(QCoreApplication::translate("Database", "the statement \"%1\" failed").arg(sql.simplified()), error);
    }
}

ResultSet Database::select(const QString& sql, const QVariantList& values)
{
    ResultSet result;
    QStringList names;
    run(
        sql, values.constData(), values.size(),
        [&](const ResultRow& current) {
            QVariantList row;
            const int count = current.columnCount();
            row.reserve(count);
            for (int i = 0; i < count; ++i)
                row << current.value(i);
            result.rows << std::move(row);
        },
        &names);
    result.columns = std::make_shared<const QStringList>(names);
    return result;
}

void Database::forEachRow(const QString& sql, const QVariantList& values,
                          const std::function<void(const ResultRow&)>& row, QStringList* columns)
{
    run(sql, values.constData(), values.size(), row, columns);
}

int Database::execute(const QString& sql, const QVariantList& values)
{
    return execute(sql, values.constData(), values.size());
}

int Database::execute(const QString& sql, const QVariant* values, qsizetype count)
{
    run(sql, values, count, {}, nullptr);
    return m_engine == Engine::Sqlite ? m_sqlite->changes() : m_lastChanges;
}

void Database::prepare(const QString& sql)
{
    if (m_engine == Engine::Sqlite) {
        SqliteStatements::Failure failure;
        if (!m_sqlite->prepare(sql, failure)) {
            failWithKind(
                QCoreApplication::translate("Database", "the statement \"%1\" was rejected").arg(sql.simplified()),
                failure.message, kindOfSqlite(failure.code));
        }
        return;
    }
    try {
        serverStatement(sql);
    } catch (const QSqlError& error) {
        m_connectionBroken = true;
        fail(QCoreApplication::translate("Database", "the statement \"%1\" was rejected").arg(sql.simplified()), error);
    }
}

qint64 Database::insert(const QString& table, const QString& sql, const QVariantList& values)
{
    if (m_engine == Engine::Sqlite) {
        run(sql, values.constData(), values.size(), {}, nullptr);
        return m_sqlite->lastInsertRowId();
    }
    qint64 key = 0;
    run(
        sql + QStringLiteral(" RETURNING ") + rowKey(table), values.constData(), values.size(),
        [&](const ResultRow& row) { key = row.integer(0); }, nullptr);
    return key;
}

const Database::TableInfo* Database::tableInfo(const QString& table)
{
    const QString lower = table.toLower();
    if (const auto found = m_tables.constFind(lower); found != m_tables.cend())
        return &*found;

    TableInfo info;
    if (m_engine == Engine::Sqlite) {
        const auto named = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                                 "AND name = ? COLLATE NOCASE"),
                                  {table});
        if (named.rows.isEmpty())
            return nullptr;
        info.name = named.rows.first().first().toString();
        for (const auto& column : select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {info.name}).rows)
            info.columns << column.first().toString();
    } else {
        const auto named = select(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                 "WHERE table_schema = current_schema() AND lower(table_name) = ?"),
                                  {lower});
        if (named.rows.isEmpty())
            return nullptr;
        info.name = named.rows.first().first().toString();
        for (const auto& column :
             select(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                   "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                    {info.name})
                 .rows)
            info.columns << column.first().toString();
    }
    return &*m_tables.insert(lower, info);
}

bool Database::hasTable(const QString& table)
{
    return tableInfo(table) != nullptr;
}

QStringList Database::columns(const QString& table)
{
    const TableInfo* info = tableInfo(table);
    if (!info)
        fail(QCoreApplication::translate("Database", "cannot open table \"%1\"").arg(table),
             QCoreApplication::translate("Database", "no such table"));
    return info->columns;
}

QString Database::quotedTable(const QString& table)
{
    const TableInfo* info = tableInfo(table);
    if (!info)
        fail(QCoreApplication::translate("Database", "cannot open table \"%1\"").arg(table),
             QCoreApplication::translate("Database", "no such table"));
    return quoteName(info->name);
}

QString Database::quotedField(const QString& table, const QString& field)
{
    const QStringList present = columns(table);
    const qsizetype index = indexOfField(present, field.trimmed());
    if (index < 0)
        fail(QCoreApplication::translate("Database", "table \"%1\" has no field \"%2\"").arg(table, field));
    return quoteName(present.at(index));
}

QString Database::rowKey(const QString& table)
{
    if (m_engine == Engine::Sqlite)
        return QStringLiteral("rowid");
    const QStringList present = columns(table);
    const qsizetype index = indexOfField(present, kServerRowKey);
    if (index < 0) {
        fail(QCoreApplication::translate("Database", "table \"%1\" has no key field \"%2\" for editing its rows")
                 .arg(table, kServerRowKey));
    }
    return quoteName(present.at(index));
}

bool Database::isDateField(const QString& field)
{
    return field.trimmed().compare(QLatin1String("Results_DATE"), Qt::CaseInsensitive) == 0;
}

QVariant Database::storedDate(QDate date) const
{
    if (m_engine == Engine::Postgresql)
        return date;
    return date.toString(Qt::ISODate);
}

QString Database::isCommonDay(const QString& column) const
{
    if (m_engine == Engine::Postgresql)
        return QStringLiteral("(%1 IS NOT NULL)").arg(column);
    // ISO or date text, zero-padded, naming a real day (date() moves 2011-02-30 on to March).
    return QStringLiteral("((%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR "
                          "%1 GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]') AND "
                          "date(replace(%1, '/', '-')) = replace(%1, '/', '-'))")
        .arg(column);
}

QString Database::isUncommonDay(const QString& column) const
{
    if (m_engine == Engine::Postgresql)
        return QStringLiteral("FALSE");
    return QStringLiteral("(NOT %2 AND trim(%1) <> '')").arg(column, isCommonDay(column));
}

QString Database::commonDay(const QString& column) const
{
    if (m_engine == Engine::Postgresql)
        return column;
    return QStringLiteral("replace(%1, '/', '-')").arg(column);
}

QVariant Database::commonDayValue(QDate date) const
{
    return storedDate(date);
}

QString Database::isPaddedDateText(const QString& column) const
{
    if (m_engine == Engine::Postgresql)
        return QStringLiteral("(%1 ~ '^[0-9]{4}/[0-9]{2}/[0-9]{2}$')").arg(column);
    return QStringLiteral("(%1 GLOB '[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]' AND "
                          "date(replace(%1, '/', '-')) = replace(%1, '/', '-'))")
        .arg(column);
}

QString Database::commonDayAsDateText(const QString& column) const
{
    if (m_engine == Engine::Postgresql)
        return QStringLiteral("to_char(%1, 'YYYY/MM/DD')").arg(column);
    return QStringLiteral("replace(%1, '-', '/')").arg(column);
}

void Database::begin(Access access)
{
    if (m_engine == Engine::Sqlite) {
        execute(access == Access::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else {
        execute(access == Access::Write ? QStringLiteral("BEGIN")
                                        : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    }
    m_inTransaction = true;
}

void Database::commit()
{
    try {
        execute(QStringLiteral("COMMIT"));
    } catch (const DataError&) {
        m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
}

void Database::rollback()
{
    m_inTransaction = false;
    if (m_connectionBroken)
        return;
    execute(QStringLiteral("ROLLBACK"));
}

Database::LargeCache::LargeCache(Database& database, int kibibytes)
    : m_database(database)
{
    if (m_database.m_engine != Engine::Sqlite)
        return;
    const ResultSet current = m_database.select(QStringLiteral("PRAGMA cache_size"), {});
    m_previous = current.rows.value(0).value(0);
    m_database.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kibibytes));
}

Database::LargeCache::~LargeCache()
{
    if (m_previous.isNull())
        return;
    try {
        m_database.execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous.toLongLong()));
    } catch (const DataError&) {
        // The connection keeps the larger cache; nothing is lost.
    }
}

void Database::lockFor(const QString& change)
{
    if (m_engine == Engine::Sqlite)
        return; // the write transaction holds the file's write lock already
    const qint64 key = stableKey(change);
    waitForLock(QStringLiteral("pg_try_advisory_xact_lock"), [&] {
        const ResultSet taken = select(QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), {key});
        return !taken.rows.isEmpty() && taken.rows.first().first().toBool();
    });
}

void Database::waitForLock(const QString& what, const std::function<bool()>& tryOnce)
{
    QElapsedTimer waited;
    waited.start();
    bool waitedAtAll = false;
    const auto over = qScopeGuard([&] {
        if (waitedAtAll && m_waitObserver.ended)
            m_waitObserver.ended();
    });
    while (!tryOnce()) {
        waitedAtAll = true;
        if (waited.elapsed() >= m_config.busyTimeoutMs) {
            fail(QCoreApplication::translate("Database", "%1 waited %2 ms for another user")
                     .arg(what)
                     .arg(m_config.busyTimeoutMs),
                 QCoreApplication::translate("Database", "the lock is held by another user"), DataError::Kind::Busy);
        }
        if (m_waitObserver.waiting && !m_waitObserver.waiting(int(waited.elapsed())))
            fail(what, QCoreApplication::translate("Database", "the wait for another user's lock was stopped"),
                 DataError::Kind::Stopped);
        QThread::msleep(20);
    }
}
