#include "SqliteConnection.h"

#include "DateText.h"
#include "DiskSpace.h"
#include "SqliteStatements.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

namespace {

} // namespace

// Waits for another connection's lock in short sleeps, so that an observer can keep the window alive and stop.
struct SqliteConnection::BusyWait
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

SqliteConnection::SqliteConnection(const AliasConfig& config)
    : EngineConnection(config)
{
    const QFileInfo file(m_config.path);
    // A connection is used by one thread at a time, so it needs no lock of its own: without it, reading a value
    // takes none (a year's pre-scheduling reads millions).
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (!file.exists()) {
        if (!m_config.createIfMissing)
            fail(QCoreApplication::translate("Database", "the database file does not exist"));
        if (!QDir().mkpath(file.absolutePath()))
            fail(QCoreApplication::translate("Database", "cannot create the folder \"%1\"").arg(file.absolutePath()));
        flags |= SQLITE_OPEN_CREATE;
    }
    const int opened = sqlite3_open_v2(QFile::encodeName(m_config.path).constData(), &m_connection, flags, nullptr);
    if (opened != SQLITE_OK) {
        const QString reason =
            m_connection ? QString::fromUtf8(sqlite3_errmsg(m_connection)) : QString::fromUtf8(sqlite3_errstr(opened));
        sqlite3_close(m_connection);
        m_connection = nullptr;
        fail(QCoreApplication::translate("Database", "cannot open the database file"), reason, kindOf(opened));
    }
    m_file = FileIdentity::of(m_config.path);
    m_statements = std::make_unique<SqliteStatements>(m_connection);
    m_busyWait = std::make_unique<BusyWait>();
    m_busyWait->timeoutMs = m_config.busyTimeoutMs;
    m_busyWait->observer = &m_waitObserver;
    sqlite3_busy_handler(m_connection, &BusyWait::handler, m_busyWait.get());
    DateText::addSqliteFunctions(m_connection);
    try {
        // Reading the schema fails at once on a file that is no database or is damaged.
        singleValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        m_statements.reset();
        sqlite3_close(m_connection);
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    m_statements.reset();
    sqlite3_close(m_connection);
}

DataError::Kind SqliteConnection::kindOf(int code) const
{
    if (m_busyWait && m_busyWait->stopped) {
        m_busyWait->stopped = false;
        return DataError::Kind::Stopped;
    }
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DataError::Kind::Busy;
    case SQLITE_FULL:
        return DataError::Kind::DiskFull;
    case SQLITE_READONLY:
        return DataError::Kind::ReadOnly;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return DiskSpace::isNearlyFull(m_config.path) ? DataError::Kind::DiskFull : DataError::Kind::General;
    default:
        return DataError::Kind::General;
    }
}

void SqliteConnection::checkFile() const
{
    // The connection holds the file it opened: one deleted or replaced under its path would be read and written
    // unseen by anyone else.
    if (FileIdentity::of(m_config.path) != m_file) {
        fail(QCoreApplication::translate("Database", "the file was removed or replaced since it was opened"), {},
             DataError::Kind::FileReplaced);
    }
}

void SqliteConnection::run(const QString& sql, const QVariant* values, qsizetype count, const RowHandler& row,
                           QStringList* columns)
{
    ++m_statementsRun;
    // A transaction was checked at its beginning.
    if (!m_inTransaction)
        checkFile();
    if (m_busyWait->observing)
        fail(QCoreApplication::translate("Database", "the statement \"%1\" cannot run while another waits for a lock")
                 .arg(sql.simplified()));
    SqliteStatements::Failure failure;
    const bool ran = m_statements->run(
        sql, values, count,
        [&](const ResultRow& current) {
            if (columns && columns->isEmpty())
                *columns = current.columnNames();
            if (row)
                row(current);
        },
        failure);
    if (std::exchange(m_busyWait->waited, false) && m_waitObserver.ended)
        m_waitObserver.ended();
    if (!ran)
        fail(QCoreApplication::translate("Database", "the statement \"%1\" failed").arg(sql.simplified()),
             failure.message, kindOf(failure.code));
    if (columns && columns->isEmpty())
        *columns = m_statements->columnNames(sql);
}

QVariant SqliteConnection::singleValue(const QString& sql)
{
    QVariant value;
    run(
        sql, nullptr, 0, [&](const ResultRow& row) { value = row.value(0); }, nullptr);
    return value;
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_connection);
}

void SqliteConnection::prepare(const QString& sql)
{
    SqliteStatements::Failure failure;
    if (!m_statements->prepare(sql, failure)) {
        fail(QCoreApplication::translate("Database", "the statement \"%1\" was rejected").arg(sql.simplified()),
             failure.message, kindOf(failure.code));
    }
}

qint64 SqliteConnection::insert(const QString& sql, const QVariant* values, qsizetype count, const QString&)
{
    run(sql, values, count, {}, nullptr);
    return sqlite3_last_insert_rowid(m_connection);
}

std::optional<EngineConnection::TableNames> SqliteConnection::findTable(const QString& table)
{
    std::optional<TableNames> found;
    const QVariant name = table;
    run(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE"),
        &name, 1,
        [&](const ResultRow& row) {
            found = TableNames{row.text(0), {}};
        },
        nullptr);
    if (!found)
        return found;
    const QVariant stored = found->name;
    run(
        QStringLiteral("SELECT name FROM pragma_table_info(?)"), &stored, 1,
        [&](const ResultRow& row) { found->columns << row.text(0); }, nullptr);
    return found;
}

QString SqliteConnection::rowKey(const TableNames&) const
{
    return QStringLiteral("rowid");
}

void SqliteConnection::begin(Access access)
{
    run(access == Access::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), nullptr, 0, {}, nullptr);
    m_inTransaction = true;
}

void SqliteConnection::commit()
{
    m_inTransaction = false;
    run(QStringLiteral("COMMIT"), nullptr, 0, {}, nullptr);
}

void SqliteConnection::rollback()
{
    m_inTransaction = false;
    // A failed commit or a full disk may have rolled back already.
    if (sqlite3_get_autocommit(m_connection))
        return;
    run(QStringLiteral("ROLLBACK"), nullptr, 0, {}, nullptr);
}

void SqliteConnection::lockFor(const QString&)
{
    // The write transaction holds the file's write lock already.
}

std::function<void()> SqliteConnection::enlargeCache(int kibibytes)
{
    const QVariant previous = singleValue(QStringLiteral("PRAGMA cache_size"));
    run(QStringLiteral("PRAGMA cache_size = -%1").arg(kibibytes), nullptr, 0, {}, nullptr);
    return [this, previous] {
        run(QStringLiteral("PRAGMA cache_size = %1").arg(previous.toLongLong()), nullptr, 0, {}, nullptr);
    };
}

void SqliteConnection::setWaitObserver(WaitObserver observer)
{
    m_waitObserver = std::move(observer);
}

QString SqliteConnection::columnType(SchemaCatalog::FieldKind kind) const
{
    switch (kind) {
    case SchemaCatalog::FieldKind::Date:
        return QStringLiteral("DATE");
    case SchemaCatalog::FieldKind::Days:
    case SchemaCatalog::FieldKind::Flag:
        return QStringLiteral("INTEGER");
    case SchemaCatalog::FieldKind::Number:
    case SchemaCatalog::FieldKind::Hours:
        return QStringLiteral("REAL");
    case SchemaCatalog::FieldKind::Text:
    case SchemaCatalog::FieldKind::DateText:
        break;
    }
    return QStringLiteral("TEXT");
}

QString SqliteConnection::editKeyColumn(const QString&) const
{
    return {}; // every row has its rowid
}

QString SqliteConnection::indexColumns(const QStringList& fields) const
{
    return fields.join(QStringLiteral(", "));
}

void SqliteConnection::setUp(bool localWorkingFile)
{
    if (localWorkingFile) {
        run(QStringLiteral("PRAGMA journal_mode=WAL"), nullptr, 0, {}, nullptr);
        return;
    }
    // The shared file may lie on a network share, where WAL cannot work: keep the rollback journal and make every
    // commit durable before another desktop reads it.
    run(QStringLiteral("PRAGMA synchronous=FULL"), nullptr, 0, {}, nullptr);
}

void SqliteConnection::latestDays(const QStringList& keyColumns, const QString& dateColumn, const QString& from,
                                  const QVariant* values, qsizetype count,
                                  const std::function<void(const LatestDay&)>& group)
{
    // Reading the rows in the order of an index that leads with the keys, and grouping them here, costs SQLite
    // far less than its own grouping.
    const int width = int(keyColumns.size());
    const QString keys = keyColumns.join(QStringLiteral(", "));
    QList<QByteArray> current;
    LatestDay day;
    const auto finish = [&] {
        if (!current.isEmpty())
            group(day);
    };
    run(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(keys, dateColumn, from), values, count,
        [&](const ResultRow& row) {
            bool same = !current.isEmpty();
            for (int i = 0; same && i < width; ++i)
                same = row.utf8(i) == current.at(i);
            if (!same) {
                finish();
                current.clear();
                day = {};
                for (int i = 0; i < width; ++i) {
                    current << row.utf8(i).toByteArray();
                    day.keys << row.text(i);
                }
            }
            if (row.isNull(width))
                return;
            const DateText::StoredDate stored = DateText::readStored(row.utf8(width));
            if (stored.kind == DateText::StoredDay::Day) {
                if (!day.latest || stored.day > *day.latest)
                    day.latest = stored.day;
            } else if (stored.kind == DateText::StoredDay::NotDay && day.notADate.isEmpty()) {
                day.notADate = row.value(width).toString();
            }
        },
        nullptr);
    finish();
}

void SqliteConnection::createConfiguredSchema() {}

void SqliteConnection::grantPlanner(const QString&, const QStringList&, const QStringList&)
{
    fail(QStringLiteral("a planner role is granted only on a PostgreSQL server; a SQLite file has no roles"));
}

QString SqliteConnection::closeSchemaToEveryRole()
{
    return {};
}

std::optional<QList<std::pair<QString, QString>>> SqliteConnection::othersWhoMayCreate()
{
    return std::nullopt;
}

QVariant SqliteConnection::storedDate(QDate date) const
{
    return date.toString(Qt::ISODate);
}

QString SqliteConnection::dayOf(const QString& column) const
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(DateText::kSqliteDayFunction), column);
}

QString SqliteConnection::dayOnOrAfter(const QString& column, const QString& parameter) const
{
    // Text order keeps every zero-padded ISO day from the first on, and some earlier ones, above the first day's
    // text; values that sort below any digit (a leading blank, a number) pass too. The index on the field serves
    // that range, and the rule then keeps the days from the first on.
    return QStringLiteral("((%1 >= %2 OR %1 < '0') AND %3 >= %2)").arg(column, parameter, dayOf(column));
}

QString SqliteConnection::dateTextIsKnown(const QString&) const
{
    return QStringLiteral("1");
}

QString SqliteConnection::sameDay(const QString& dateColumn, const QString& textColumn) const
{
    // A date in the ISO form compares as it stands; only other forms need the rule read row by row.
    return QStringLiteral("(%1 = %3 OR (NOT %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND %2 = %3))")
        .arg(dateColumn, dayOf(dateColumn), dayOf(textColumn));
}

QString SqliteConnection::wholeTable(const QString& quotedTable) const
{
    return quotedTable + QStringLiteral(" NOT INDEXED");
}
