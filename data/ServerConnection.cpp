#include "ServerConnection.h"

#include "LibPq.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <cmath>
#include <deque>
#include <poll.h>
#include <vector>

namespace {

// The library, which the constructor loads before it makes the first connection.
const LibPq& pq()
{
    return *LibPq::get();
}

// Prepared statements a connection keeps before it lets them all go: statements whose text carries values (the
// daily filter's literals) would otherwise pile up on the server for as long as a window stays open.
constexpr int kKeptStatements = 256;
// COPY data goes to the server in pieces of this size.
constexpr qsizetype kCopyPiece = 256 * 1024;

struct ResultFree
{
    void operator()(PGresult* result) const { pq().PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// The server's type numbers (pg_type.oid) of the values read as something other than text.
enum TypeOid : Oid
{
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
};

bool isInteger(Oid type)
{
    return type == kInt8 || type == kInt2 || type == kInt4 || type == kOid;
}

bool isFraction(Oid type)
{
    return type == kFloat4 || type == kFloat8 || type == kNumeric;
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

double fractionOf(QByteArrayView text)
{
    if (text == "NaN")
        return std::nan("");
    if (text == "Infinity" || text == "-Infinity")
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return text.toDouble();
}

// A row of a statement, one result of libpq's single-row mode at a time; texts are read in place.
class ServerRow : public ResultRow
{
public:
    void setResult(const PGresult* result) { m_result = result; }

    int columnCount() const override { return pq().PQnfields(m_result); }
    QString columnName(int column) const override { return QString::fromUtf8(pq().PQfname(m_result, column)); }
    bool isNull(int column) const override { return pq().PQgetisnull(m_result, 0, column) != 0; }
    QByteArrayView utf8(int column) const override
    {
        if (isNull(column))
            return {};
        return {pq().PQgetvalue(m_result, 0, column), pq().PQgetlength(m_result, 0, column)};
    }
    double number(int column) const override
    {
        return isFraction(pq().PQftype(m_result, column)) || isInteger(pq().PQftype(m_result, column))
                   ? fractionOf(utf8(column))
                   : value(column).toDouble();
    }
    qint64 integer(int column) const override
    {
        return isInteger(pq().PQftype(m_result, column)) ? utf8(column).toLongLong() : value(column).toLongLong();
    }
    QVariant value(int column) const override
    {
        if (isNull(column))
            return {};
        const QByteArrayView text = utf8(column);
        switch (pq().PQftype(m_result, column)) {
        case kBool:
            return text == "t";
        case kInt2:
        case kInt4:
            return text.toInt();
        case kInt8:
        case kOid:
            return qlonglong(text.toLongLong());
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return fractionOf(text);
        case kDate:
            return QDate::fromString(QLatin1StringView(text), Qt::ISODate);
        case kTime:
            return QTime::fromString(QLatin1StringView(text), Qt::ISODateWithMs);
        case kTimestamp:
        case kTimestampTz:
            return QDateTime::fromString(QLatin1StringView(text), Qt::ISODateWithMs);
        default:
            return QString::fromUtf8(text);
        }
    }

private:
    const PGresult* m_result = nullptr;
};

// A value as the server reads a parameter in text form; nothing for NULL. Bytes are UTF-8 text and never NULL, as
// SQLite binds them: a saved row holding NULL would never match itself and be appended again.
std::optional<QByteArray> textOf(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.isNull())
        return std::nullopt;
    switch (type) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->toUtf8();
    case QMetaType::Bool:
        return QByteArray(value.toBool() ? "1" : "0"); // reads as a boolean and as a number
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QByteArray("NaN");
        if (std::isinf(number))
            return QByteArray(number > 0 ? "Infinity" : "-Infinity");
        return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? std::optional(date.toString(Qt::ISODate).toLatin1()) : std::nullopt;
    }
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        return time.isValid() ? std::optional(time.toString(Qt::ISODateWithMs).toLatin1()) : std::nullopt;
    }
    default:
        return value.toString().toUtf8();
    }
}

// The server takes no NUL character in a text; libpq would cut the text off there without a word.
bool holdsNul(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->contains('\0');
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->contains(QChar(0));
    default:
        return false;
    }
}

// The statement with "$1", "$2" ... for its "?" placeholders, outside quoted text, dollar-quoted bodies and comments.
QByteArray numberedPlaceholders(const QString& sql)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int number = 0;
    const auto copyThrough = [&](qsizetype from, qsizetype end) {
        const qsizetype stop = end < 0 ? in.size() : end;
        out += in.mid(from, stop - from);
        return stop - 1;
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '\'' || c == '"') {
            const qsizetype close = in.indexOf(c, i + 1);
            i = copyThrough(i, close < 0 ? -1 : close + 1);
        } else if (c == '-' && in.mid(i, 2) == "--") {
            i = copyThrough(i, in.indexOf('\n', i));
        } else if (c == '/' && in.mid(i, 2) == "/*") {
            const qsizetype close = in.indexOf("*/", i + 2);
            i = copyThrough(i, close < 0 ? -1 : close + 2);
        } else if (c == '$') {
            // $tag$ ... $tag$, the tag empty or a name; "$1" is no tag.
            const qsizetype close = in.indexOf('$', i + 1);
            const QByteArray tag = close < 0 ? QByteArray() : in.mid(i, close - i + 1);
            bool isTag = close > 0 && (tag.size() == 2 || !std::isdigit(uchar(tag.at(1))));
            for (qsizetype t = 1; isTag && t + 1 < tag.size(); ++t)
                isTag = std::isalnum(uchar(tag.at(t))) || tag.at(t) == '_' || uchar(tag.at(t)) >= 0x80;
            if (isTag) {
                const qsizetype end = in.indexOf(tag, close + 1);
                i = copyThrough(i, end < 0 ? -1 : end + tag.size());
            } else {
                out += c;
            }
        } else if (c == '?') {
            out += '$' + QByteArray::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

// A value in COPY's text form: backslash, tab, line feed and carriage return escaped.
void appendCopyText(QByteArray& data, const QByteArray& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            data += "\\\\";
            break;
        case '\t':
            data += "\\t";
            break;
        case '\n':
            data += "\\n";
            break;
        case '\r':
            data += "\\r";
            break;
        default:
            data += c;
        }
    }
}

// What the server or libpq said about a failure.
struct Failure
{
    QString text;
    QString state; // SQLSTATE
    bool lost = false;
};

// The connection went away under a statement.
struct Lost
{
    Failure failure;
};

} // namespace

// The rows of a statement still to be read: from the connection, or read ahead into memory when another statement
// needed the connection meanwhile (a row handler running statements of its own).
struct ServerConnection::Stream
{
    std::deque<Result> readAhead;
    bool attached = true;
};

namespace {

Failure failureOf(const PGconn* connection, const PGresult* result)
{
    Failure failure;
    const char* message = result ? pq().PQresultErrorMessage(result) : "";
    failure.text = QString::fromUtf8(*message ? message : pq().PQerrorMessage(connection)).trimmed();
    if (result) {
        if (const char* state = pq().PQresultErrorField(result, PG_DIAG_SQLSTATE))
            failure.state = QString::fromLatin1(state);
    }
    // 08: the connection failed; 57P01-03: the server ended the session (an operator, a shutdown, a restart).
    failure.lost = pq().PQstatus(connection) != CONNECTION_OK || failure.state.startsWith(QLatin1String("08")) ||
                   failure.state == QLatin1String("57P01") || failure.state == QLatin1String("57P02") ||
                   failure.state == QLatin1String("57P03");
    return failure;
}

DataError::Kind kindOf(const Failure& failure)
{
    if (failure.lost)
        return DataError::Kind::ConnectionLost;
    const QString& state = failure.state;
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

QString statementFailed(const QString& sql)
{
    return QCoreApplication::translate("Database", "the statement \"%1\" failed").arg(sql.simplified());
}

} // namespace

ServerConnection::ServerConnection(const AliasConfig& config)
    : EngineConnection(config)
{
    const QString what = QCoreApplication::translate("Database", "cannot connect");
    if (QString why; !LibPq::get(&why))
        fail(what, why);
    connect(what);
}

ServerConnection::~ServerConnection()
{
    disconnect();
}

QString ServerConnection::location() const
{
    return QCoreApplication::translate("Database", "PostgreSQL server %1:%2, database \"%3\", user \"%4\"")
        .arg(m_config.host)
        .arg(m_config.port)
        .arg(m_config.database, m_config.user);
}

void ServerConnection::connect(const QString& what)
{
    // No password here: libpq reads it from PGPASSWORD or the password file. A short connect timeout and
    // keepalives make an unreachable or vanished server an error within seconds rather than a hang.
    QList<std::pair<const char*, QByteArray>> options{{"host", m_config.host.toUtf8()},
                                                      {"port", QByteArray::number(m_config.port)},
                                                      {"dbname", m_config.database.toUtf8()},
                                                      {"user", m_config.user.toUtf8()},
                                                      {"connect_timeout", "5"},
                                                      {"keepalives", "1"},
                                                      {"keepalives_idle", "10"},
                                                      {"keepalives_interval", "5"},
                                                      {"keepalives_count", "3"},
                                                      {"application_name", "inspection-planner"},
                                                      {"client_encoding", "UTF8"}};
    if (!m_config.sslMode.isEmpty())
        options.append({"sslmode", m_config.sslMode.toUtf8()});
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : std::as_const(options)) {
        if (value.isEmpty())
            continue;
        keys.push_back(key);
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_connection = pq().PQconnectdbParams(keys.data(), values.data(), 0);
    if (pq().PQstatus(m_connection) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(pq().PQerrorMessage(m_connection)).trimmed();
        disconnect();
        fail(what, reason, DataError::Kind::ConnectionLost);
    }
    // The server's notices (a schema that exists already) are no news for a planner.
    pq().PQsetNoticeProcessor(
        m_connection, [](void*, const char*) {}, nullptr);
    m_connectionBroken = false;
    m_inTransaction = false;
    // Lock waits end as they do on SQLite, after the busy timeout; dates come as ISO text; the tables are looked
    // for in the configured schema. Sent as statements rather than start-up options, so that a pooler in session
    // mode passes them on.
    QString settings = QStringLiteral("SET lock_timeout = %1; SET datestyle = 'ISO, YMD'").arg(m_config.busyTimeoutMs);
    if (!m_config.schema.isEmpty())
        settings += QStringLiteral("; SET search_path = ") + m_config.schema; // a plain name, checked when read
    const Result set(pq().PQexec(m_connection, settings.toUtf8().constData()));
    if (pq().PQresultStatus(set.get()) != PGRES_COMMAND_OK) {
        const Failure failure = failureOf(m_connection, set.get());
        disconnect();
        fail(what, failure.text, kindOf(failure));
    }
}

void ServerConnection::disconnect()
{
    m_statements.clear();
    m_streaming = nullptr;
    pq().PQfinish(m_connection);
    m_connection = nullptr;
}

bool ServerConnection::droppedWhileIdle()
{
    if (!m_connection || pq().PQstatus(m_connection) != CONNECTION_OK)
        return true;
    // An idle connection hears nothing from the server but its farewell (a terminated session, a shutdown) and
    // the end of the connection: anything to read means the connection is gone or going.
    for (int read = 0; read < 4; ++read) {
        pollfd socket{pq().PQsocket(m_connection), POLLIN, 0};
        if (poll(&socket, 1, 0) <= 0)
            return false;
        if (!pq().PQconsumeInput(m_connection) || pq().PQstatus(m_connection) != CONNECTION_OK)
            return true;
    }
    return false;
}

void ServerConnection::withConnection(const QString& sql, const std::function<void(bool& rowsHanded)>& work)
{
    ++m_statementsRun;
    // A connection lost between two commands is made again once; one lost inside a transaction is an error, since
    // the server has dropped what the transaction did.
    for (int attempt = 0;; ++attempt) {
        const bool inTransaction =
            m_inTransaction || (m_connection && pq().PQtransactionStatus(m_connection) != PQTRANS_IDLE &&
                                pq().PQtransactionStatus(m_connection) != PQTRANS_UNKNOWN);
        if (!m_streaming && (m_connectionBroken || droppedWhileIdle())) {
            m_connectionBroken = true;
            if (inTransaction) {
                m_inTransaction = false;
                fail(statementFailed(sql), QCoreApplication::translate("Database", "the connection was lost"),
                     DataError::Kind::ConnectionLost);
            }
            disconnect();
            connect(QCoreApplication::translate("Database", "cannot connect again"));
        }
        bool rowsHanded = false;
        try {
            work(rowsHanded);
            return;
        } catch (const Lost& lost) {
            m_connectionBroken = true;
            if (!inTransaction && attempt == 0 && !rowsHanded)
                continue;
            m_inTransaction = false;
            fail(statementFailed(sql), lost.failure.text, kindOf(lost.failure));
        }
    }
}

void ServerConnection::detachStream()
{
    if (!m_streaming)
        return;
    while (Result result{pq().PQgetResult(m_connection)})
        m_streaming->readAhead.push_back(std::move(result));
    m_streaming->attached = false;
    m_streaming = nullptr;
}

void ServerConnection::forgetStatementsIfMany()
{
    if (m_statements.size() < kKeptStatements)
        return;
    // The names are never used again, so a failure here only leaves them on the server until the connection ends.
    const Result forgotten(pq().PQexec(m_connection, "DEALLOCATE ALL"));
    m_statements.clear();
}

const QByteArray& ServerConnection::statement(const QString& sql)
{
    if (const auto found = m_statements.constFind(sql); found != m_statements.cend())
        return *found;
    forgetStatementsIfMany();
    const QByteArray name = "s" + QByteArray::number(++m_nextStatement);
    const Result prepared(
        pq().PQprepare(m_connection, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr));
    if (pq().PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
        const Failure failure = failureOf(m_connection, prepared.get());
        if (failure.lost)
            throw Lost{failure};
        fail(QCoreApplication::translate("Database", "the statement \"%1\" was rejected").arg(sql.simplified()),
             failure.text, kindOf(failure));
    }
    return *m_statements.insert(sql, name);
}

void ServerConnection::run(const QString& sql, const QVariant* values, qsizetype count, const RowHandler& row,
                           QStringList* columns)
{
    // The values in the server's text form, checked before anything is sent.
    QList<std::optional<QByteArray>> texts;
    texts.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (holdsNul(values[i])) {
            fail(statementFailed(sql),
                 QCoreApplication::translate("Database", "value %1 holds a NUL character, which the server cannot "
                                                         "store")
                     .arg(i + 1));
        }
        texts << textOf(values[i]);
    }
    std::vector<const char*> parameters;
    parameters.reserve(count);
    for (const auto& text : std::as_const(texts))
        parameters.push_back(text ? text->constData() : nullptr);
    withConnection(sql, [&](bool& rowsHanded) {
        detachStream();
        int sent = 0;
        if (count == 0) {
            // Statements without values (SET, BEGIN, the schema's statements, several at once) run as they are.
            sent = pq().PQsendQuery(m_connection, sql.toUtf8().constData());
        } else {
            const QByteArray& name = statement(sql);
            sent = pq().PQsendQueryPrepared(m_connection, name.constData(), int(count), parameters.data(), nullptr,
                                            nullptr, 0);
        }
        if (!sent) {
            const Failure failure = failureOf(m_connection, nullptr);
            if (failure.lost)
                throw Lost{failure};
            fail(statementFailed(sql), failure.text, kindOf(failure));
        }
        // One row at a time, so that a statement of any size is read in bounded memory.
        pq().PQsetSingleRowMode(m_connection);
        readRows(sql, row, columns, rowsHanded);
    });
}

void ServerConnection::readRows(const QString& sql, const RowHandler& row, QStringList* columns, bool& rowsHanded)
{
    Stream current;
    m_streaming = &current;
    const auto finish = qScopeGuard([&] {
        if (m_streaming != &current)
            return;
        // Left early (a handler threw): the rest of the rows are read and dropped, so that the connection is free.
        while (Result rest{pq().PQgetResult(m_connection)}) {
        }
        m_streaming = nullptr;
    });
    const auto next = [&]() -> Result {
        if (!current.readAhead.empty()) {
            Result result = std::move(current.readAhead.front());
            current.readAhead.pop_front();
            return result;
        }
        if (!current.attached)
            return nullptr;
        Result result{pq().PQgetResult(m_connection)};
        if (!result) {
            current.attached = false;
            if (m_streaming == &current)
                m_streaming = nullptr;
        }
        return result;
    };
    ServerRow currentRow;
    std::optional<Failure> failure;
    bool named = false;
    while (const Result result = next()) {
        const ExecStatusType status = pq().PQresultStatus(result.get());
        if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && columns && !named) {
            currentRow.setResult(result.get());
            *columns = currentRow.columnNames();
            named = true;
        }
        switch (status) {
        case PGRES_SINGLE_TUPLE:
            if (row && !failure) {
                currentRow.setResult(result.get());
                rowsHanded = true;
                row(currentRow);
            }
            break;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            m_lastChanges = QByteArrayView(pq().PQcmdTuples(result.get())).toInt();
            m_lastCommand = pq().PQcmdStatus(result.get());
            break;
        case PGRES_EMPTY_QUERY:
            break;
        default:
            if (!failure)
                failure = failureOf(m_connection, result.get());
        }
    }
    if (!failure && pq().PQstatus(m_connection) != CONNECTION_OK)
        failure = failureOf(m_connection, nullptr);
    if (failure) {
        if (failure->lost)
            throw Lost{*failure};
        fail(statementFailed(sql), failure->text, kindOf(*failure));
    }
}

void ServerConnection::execute(const QString& sql)
{
    run(sql, nullptr, 0, {}, nullptr);
}

void ServerConnection::prepare(const QString& sql)
{
    withConnection(sql, [&](bool&) {
        detachStream();
        statement(sql);
    });
}

qint64 ServerConnection::insert(const QString& sql, const QVariant* values, qsizetype count, const QString& keyColumn)
{
    qint64 key = 0;
    run(
        sql + QStringLiteral(" RETURNING ") + keyColumn, values, count,
        [&](const ResultRow& row) { key = row.integer(0); }, nullptr);
    return key;
}

bool ServerConnection::copyRows(const QString& table, const QStringList& columns, const QVariant* values,
                                qsizetype count)
{
    const qsizetype width = columns.size();
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")));
    if (width == 0 || count % width != 0)
        fail(statementFailed(sql), QStringLiteral("%1 values do not make rows of %2 fields").arg(count).arg(width));
    for (qsizetype i = 0; i < count; ++i) {
        if (holdsNul(values[i])) {
            fail(statementFailed(sql),
                 QCoreApplication::translate("Database", "a value of row %1 holds a NUL character, which the server "
                                                         "cannot store")
                     .arg(i / width + 1));
        }
    }
    withConnection(sql, [&](bool&) {
        detachStream();
        const Result started(pq().PQexec(m_connection, sql.toUtf8().constData()));
        if (pq().PQresultStatus(started.get()) != PGRES_COPY_IN) {
            const Failure failure = failureOf(m_connection, started.get());
            if (failure.lost)
                throw Lost{failure};
            fail(statementFailed(sql), failure.text, kindOf(failure));
        }
        // The rows go in pieces, so that a batch of any size costs little more memory than its values.
        QByteArray piece;
        piece.reserve(kCopyPiece + 4096);
        bool sent = true;
        for (qsizetype i = 0; i < count && sent; ++i) {
            const std::optional<QByteArray> text = textOf(values[i]);
            if (text)
                appendCopyText(piece, *text);
            else
                piece += "\\N";
            piece += (i + 1) % width == 0 ? '\n' : '\t';
            if (piece.size() >= kCopyPiece || i + 1 == count) {
                sent = pq().PQputCopyData(m_connection, piece.constData(), int(piece.size())) == 1;
                piece.clear();
            }
        }
        if (!sent || pq().PQputCopyEnd(m_connection, nullptr) != 1)
            throw Lost{failureOf(m_connection, nullptr)};
        bool rowsHanded = false;
        readRows(sql, {}, nullptr, rowsHanded);
    });
    return true;
}

int ServerConnection::runEach(const QString& sql, const QVariant* values, qsizetype perStatement, qsizetype count)
{
    if (perStatement <= 0 || count <= perStatement)
        return EngineConnection::runEach(sql, values, perStatement, count);
    QList<std::optional<QByteArray>> texts;
    texts.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (holdsNul(values[i])) {
            fail(statementFailed(sql),
                 QCoreApplication::translate("Database", "value %1 holds a NUL character, which the server cannot "
                                                         "store")
                     .arg(i % perStatement + 1));
        }
        texts << textOf(values[i]);
    }
    std::vector<const char*> parameters;
    parameters.reserve(count);
    for (const auto& text : std::as_const(texts))
        parameters.push_back(text ? text->constData() : nullptr);
    int changed = 0;
    withConnection(sql, [&](bool&) {
        detachStream();
        const QByteArray& name = statement(sql);
        // The runs go out together and their answers come back together: one round trip instead of one each.
        if (!pq().PQenterPipelineMode(m_connection)) {
            const Failure failure = failureOf(m_connection, nullptr);
            fail(statementFailed(sql), failure.text, kindOf(failure));
        }
        const auto leave = qScopeGuard([&] { pq().PQexitPipelineMode(m_connection); });
        for (qsizetype next = 0; next < count; next += perStatement) {
            if (!pq().PQsendQueryPrepared(m_connection, name.constData(), int(perStatement), parameters.data() + next,
                                          nullptr, nullptr, 0))
                throw Lost{failureOf(m_connection, nullptr)};
        }
        if (!pq().PQpipelineSync(m_connection))
            throw Lost{failureOf(m_connection, nullptr)};
        changed = 0;
        std::optional<Failure> failure;
        for (;;) {
            const Result result{pq().PQgetResult(m_connection)};
            if (!result) {
                if (pq().PQstatus(m_connection) != CONNECTION_OK)
                    throw Lost{failureOf(m_connection, nullptr)};
                continue; // the end of one run's answers
            }
            const ExecStatusType status = pq().PQresultStatus(result.get());
            if (status == PGRES_PIPELINE_SYNC)
                break;
            if (status == PGRES_COMMAND_OK)
                changed += QByteArrayView(pq().PQcmdTuples(result.get())).toInt();
            else if (status != PGRES_PIPELINE_ABORTED && !failure)
                failure = failureOf(m_connection, result.get());
        }
        if (failure) {
            if (failure->lost)
                throw Lost{*failure};
            fail(statementFailed(sql), failure->text, kindOf(*failure));
        }
    });
    m_lastChanges = changed;
    return changed;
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
    const auto over = qScopeGuard([&] { m_inTransaction = false; });
    execute(QStringLiteral("COMMIT"));
    // The server answers the commit of a transaction that an earlier failure aborted with a rollback.
    if (m_lastCommand == "ROLLBACK") {
        fail(statementFailed(QStringLiteral("COMMIT")),
             QCoreApplication::translate("Database", "the transaction was rolled back after an earlier failure"));
    }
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
    // Advisory locks are the whole database's: the schema's own number keeps plants in schemas of their own from
    // waiting for each other.
    const QVariant key = qint32(stableKey(change));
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
            QStringLiteral("SELECT pg_try_advisory_xact_lock(?::integer, coalesce((SELECT oid::integer FROM "
                           "pg_namespace WHERE nspname = current_schema()), 0))"),
            &key, 1, [&](const ResultRow& row) { taken = row.value(0).toBool(); }, nullptr);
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
