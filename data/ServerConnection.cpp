#include "ServerConnection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

namespace {

QString nextConnectionName(const QString& alias)
{
    static QAtomicInt counter;
    return QStringLiteral("inspection-planner/%1/%2").arg(alias).arg(counter.fetchAndAddRelaxed(1));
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

QString textOfUtf8(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return text.isNull() ? QStringLiteral("") : text;
}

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

ServerConnection::ServerConnection(const AliasConfig& config)
    : EngineConnection(config)
    , m_connectionName(nextConnectionName(config.alias))
{
    try {
        connect();
    } catch (...) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

ServerConnection::~ServerConnection()
{
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ServerConnection::location() const
{
    return QCoreApplication::translate("Database", "PostgreSQL server %1:%2, database \"%3\", user \"%4\"")
        .arg(m_config.host)
        .arg(m_config.port)
        .arg(m_config.database, m_config.user);
}

void ServerConnection::connect()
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

void ServerConnection::reconnect()
{
    m_statements.clear();
    m_db.close();
    m_connectionBroken = false;
    m_inTransaction = false;
    if (!m_db.open())
        fail(QCoreApplication::translate("Database", "cannot connect again"), m_db.lastError());
    execute(QStringLiteral("SET lock_timeout = %1").arg(m_config.busyTimeoutMs));
}

void ServerConnection::execute(const QString& sql)
{
    run(sql, nullptr, 0, {}, nullptr);
}

bool ServerConnection::isConnectionLost(const QSqlError& error) const
{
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

DataError::Kind ServerConnection::kindOf(const QSqlError& error) const
{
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

void ServerConnection::fail(const QString& what, const QSqlError& error) const
{
    fail(what, error.text().trimmed(), kindOf(error));
}

QSqlQuery& ServerConnection::statement(const QString& sql)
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

void ServerConnection::run(const QString& sql, const QVariant* values, qsizetype count, const RowHandler& row,
                           QStringList* columns)
{
    ++m_statementsRun;
    // A connection lost between two commands is made again once; one lost inside a transaction is an error, since
    // the server has dropped what the transaction did.
    for (int attempt = 0;; ++attempt) {
        if (m_connectionBroken && !m_inTransaction)
            reconnect();
        QSqlError error;
        const auto finish = [&](QSqlQuery& query, bool executed) {
            if (executed) {
                ServerRow current(query);
                if (columns)
                    *columns = current.columnNames();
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
                QSqlQuery& query = statement(sql);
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

void ServerConnection::prepare(const QString& sql)
{
    try {
        statement(sql);
    } catch (const QSqlError& error) {
        m_connectionBroken = true;
        fail(QCoreApplication::translate("Database", "the statement \"%1\" was rejected").arg(sql.simplified()), error);
    }
}

qint64 ServerConnection::insert(const QString& sql, const QVariant* values, qsizetype count, const QString& keyColumn)
{
    qint64 key = 0;
    run(
        sql + QStringLiteral(" RETURNING ") + keyColumn, values, count,
        [&](const ResultRow& row) { key = row.integer(0); }, nullptr);
    return key;
}

std::optional<EngineConnection::TableNames> ServerConnection::findTable(const QString& table)
{
    std::optional<TableNames> found;
    const QVariant lower = table.toLower();
    run(
        QStringLiteral("SELECT table_name FROM information_schema.tables "
                       "WHERE table_schema = current_schema() AND lower(table_name) = ?"),
        &lower, 1,
        [&](const ResultRow& row) {
            found = TableNames{row.text(0), {}};
        },
        nullptr);
    if (!found)
        return found;
    const QVariant stored = found->name;
    run(
        QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                       "AND table_name = ? ORDER BY ordinal_position"),
        &stored, 1, [&](const ResultRow& row) { found->columns << row.text(0); }, nullptr);
    return found;
}

QString ServerConnection::rowKey(const TableNames& table) const
{
    // Rows on a server have no key of their own that lasts; the tables edited in grids carry one.
    const SchemaCatalog::TableInfo* info = SchemaCatalog::find(table.name);
    const QString key = info ? info->editKey : QString();
    const qsizetype index = key.isEmpty() ? -1 : SchemaCatalog::indexOfField(table.columns, key);
    if (index < 0) {
        fail(key.isEmpty()
                 ? QCoreApplication::translate("Database", "table \"%1\" has no key field for editing its rows")
                       .arg(table.name)
                 : QCoreApplication::translate("Database", "table \"%1\" has no key field \"%2\" for editing its rows")
                       .arg(table.name, key));
    }
    return u'"' + table.columns.at(index) + u'"';
}

void ServerConnection::begin(Access access)
{
    execute(access == Access::Write ? QStringLiteral("BEGIN")
                                    : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    m_inTransaction = true;
}

void ServerConnection::commit()
{
    try {
        execute(QStringLiteral("COMMIT"));
    } catch (const DataError&) {
        m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
}

void ServerConnection::rollback()
{
    m_inTransaction = false;
    if (m_connectionBroken)
        return;
    execute(QStringLiteral("ROLLBACK"));
}

void ServerConnection::lockFor(const QString& change)
{
    const QVariant key = stableKey(change);
    QElapsedTimer waited;
    waited.start();
    bool waitedAtAll = false;
    const auto over = qScopeGuard([&] {
        if (waitedAtAll && m_waitObserver.ended)
            m_waitObserver.ended();
    });
    const QString what = QStringLiteral("pg_try_advisory_xact_lock");
    for (;;) {
        bool taken = false;
        run(
            QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), &key, 1,
            [&](const ResultRow& row) { taken = row.value(0).toBool(); }, nullptr);
        if (taken)
            return;
        waitedAtAll = true;
        if (waited.elapsed() >= m_config.busyTimeoutMs) {
            fail(QCoreApplication::translate("Database", "%1 waited %2 ms for another user")
                     .arg(what)
                     .arg(m_config.busyTimeoutMs),
                 QCoreApplication::translate("Database", "the lock is held by another user"), DataError::Kind::Busy);
        }
        if (m_waitObserver.waiting && !m_waitObserver.waiting(int(waited.elapsed())))
            fail(what, {}, DataError::Kind::Stopped);
        QThread::msleep(20);
    }
}

std::function<void()> ServerConnection::enlargeCache(int)
{
    return {}; // the server manages its own
}

QString ServerConnection::columnType(SchemaCatalog::FieldKind kind) const
{
    switch (kind) {
    case SchemaCatalog::FieldKind::Date:
        return QStringLiteral("DATE");
    case SchemaCatalog::FieldKind::Days:
    case SchemaCatalog::FieldKind::Flag:
        return QStringLiteral("INTEGER");
    case SchemaCatalog::FieldKind::Number:
    case SchemaCatalog::FieldKind::Hours:
        return QStringLiteral("NUMERIC");
    case SchemaCatalog::FieldKind::Text:
    case SchemaCatalog::FieldKind::DateText:
        break;
    }
    // Text compares and orders byte by byte, as on SQLite.
    return QStringLiteral("TEXT COLLATE \"C\"");
}

QString ServerConnection::editKeyColumn(const QString& name) const
{
    return name + QStringLiteral(" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
}

QString ServerConnection::indexColumns(const QStringList& fields) const
{
    // Empty values first, as SQLite orders them.
    return fields.join(QStringLiteral(" NULLS FIRST, ")) + QStringLiteral(" NULLS FIRST");
}

void ServerConnection::setUp(bool) {}

void ServerConnection::latestDays(const QStringList& keyColumns, const QString& dateColumn, const QString& from,
                                  const QVariant* values, qsizetype count,
                                  const std::function<void(const LatestDay&)>& group)
{
    // The server's date field holds nothing but dates, and its own grouping spares sending every row.
    const int width = int(keyColumns.size());
    const QString keys = keyColumns.join(QStringLiteral(", "));
    run(
        QStringLiteral("SELECT %1, max(%2) FROM %3 GROUP BY %1").arg(keys, dateColumn, from), values, count,
        [&](const ResultRow& row) {
            LatestDay day;
            for (int i = 0; i < width; ++i)
                day.keys << row.text(i);
            if (!row.isNull(width))
                day.latest = row.value(width).toDate();
            group(day);
        },
        nullptr);
}

void ServerConnection::createConfiguredSchema()
{
    const QString& schema = m_config.schema;
    if (schema.isEmpty())
        return;
    bool exists = false;
    QString quoted;
    const QVariant values[] = {schema, schema};
    run(
        QStringLiteral("SELECT quote_ident(?), EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = ?)"), values, 2,
        [&](const ResultRow& row) {
            quoted = row.text(0);
            exists = row.value(1).toBool();
        },
        nullptr);
    if (!exists)
        execute(QStringLiteral("CREATE SCHEMA %1").arg(quoted));
}

void ServerConnection::grantPlanner(const QString& role, const QStringList& readable, const QStringList& writable)
{
    // The server quotes the names, so that whatever a role is called stays one name in the statements.
    QString grantee;
    QString schema;
    bool exists = false;
    const QVariant values[] = {role, role};
    run(
        QStringLiteral("SELECT quote_ident(?), quote_ident(current_schema()), "
                       "EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ?)"),
        values, 2,
        [&](const ResultRow& row) {
            grantee = row.text(0);
            schema = row.text(1);
            exists = row.value(2).toBool();
        },
        nullptr);
    if (!exists)
        throw DataError(QStringLiteral("The server %1 has no role \"%2\"; nothing was changed").arg(location(), role));
    execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, grantee));
    if (!readable.isEmpty())
        execute(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(readable.join(QStringLiteral(", ")), grantee));
    // An identity key needs nothing more: the server draws its numbers for whoever may insert.
    if (!writable.isEmpty()) {
        execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2")
                    .arg(writable.join(QStringLiteral(", ")), grantee));
    }
}

namespace {
// Every role may create objects in the tables' schema when PUBLIC holds CREATE on it.
const QString kEveryRoleMayCreate = QStringLiteral(
    "SELECT EXISTS (SELECT 1 FROM pg_namespace AS n, aclexplode(n.nspacl) AS a WHERE n.nspname = current_schema() "
    "AND a.grantee = 0 AND a.privilege_type = 'CREATE')");
} // namespace

QString ServerConnection::closeSchemaToEveryRole()
{
    const auto everyRoleMayCreate = [this] {
        bool may = false;
        run(
            kEveryRoleMayCreate, nullptr, 0, [&](const ResultRow& row) { may = row.value(0).toBool(); }, nullptr);
        return may;
    };
    if (!everyRoleMayCreate())
        return {};
    QString schema;
    QString quoted;
    run(
        QStringLiteral("SELECT current_schema(), quote_ident(current_schema())"), nullptr, 0,
        [&](const ResultRow& row) {
            schema = row.text(0);
            quoted = row.text(1);
        },
        nullptr);
    // Without the right to revoke, the server only warns: what it did is read back.
    execute(QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(quoted));
    if (everyRoleMayCreate()) {
        throw DataError(QStringLiteral("Every role may create objects in schema \"%1\" of %2, where they could stand "
                                       "in for the tables, and this role may not revoke that; have the schema's owner "
                                       "run REVOKE CREATE ON SCHEMA %3 FROM PUBLIC, or name a schema of the tables' "
                                       "own in the configuration (schema = planning); nothing was changed")
                            .arg(schema, location(), quoted));
    }
    return schema;
}

std::optional<QList<std::pair<QString, QString>>> ServerConnection::othersWhoMayCreate()
{
    QList<std::pair<QString, QString>> others;
    run(
        QStringLiteral("SELECT n.nspname, CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_get_userbyid(a.grantee)::text "
                       "END AS role FROM pg_namespace AS n, aclexplode(n.nspacl) AS a WHERE n.nspname = "
                       "current_schema() AND a.privilege_type = 'CREATE' AND a.grantee <> n.nspowner ORDER BY role"),
        nullptr, 0,
        [&](const ResultRow& row) {
            others << std::pair{row.text(0), row.text(1)};
        },
        nullptr);
    return others;
}

QString ServerConnection::dayOnOrAfter(const QString& column, const QString& parameter) const
{
    return QStringLiteral("%1 >= %2").arg(column, parameter);
}

QString ServerConnection::dateTextIsKnown(const QString& textColumn) const
{
    return QStringLiteral("(%1 ~ '^[0-9]{4}/[0-9]{2}/[0-9]{2}$')").arg(textColumn);
}

QString ServerConnection::sameDay(const QString& dateColumn, const QString& textColumn) const
{
    return QStringLiteral("to_char(%1, 'YYYY/MM/DD') = %2").arg(dateColumn, textColumn);
}
