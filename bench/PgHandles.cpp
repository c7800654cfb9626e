/*
 * Opens libpq connections, runs statements on them and turns a failed connection, statement or
 * COPY into a std::runtime_error carrying the server's message. A PgTarget built from environment
 * variables says where to connect; RawPg holds the connection, and execute() passes its results
 * through check() into an owning PgResult. A COPY needs its calls in order: copyStart(),
 * copyData() as often as needed, then copyEnd(), with values escaped by appendCopyText()
 * beforehand.
 */
#include "PgHandles.h"

#include <cstdlib>
#include <stdexcept>

PgTarget PgTarget::fromEnvironment(const char* prefix, std::string schema)
{
    const auto variable = [&](const char* name) {
        const char* value = std::getenv((std::string(prefix) + name).c_str());
        return std::string(value ? value : "");
    };
    PgTarget target;
    target.host = variable("HOST");
    target.port = std::atoi(variable("PORT").c_str());
    target.database = variable("DATABASE");
    target.user = variable("USER");
    target.schema = std::move(schema);
    return target;
}

std::string PgTarget::describe() const
{
    return host + ":" + std::to_string(port) + "/" + database + (schema.empty() ? "" : " schema " + schema);
}

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    // Without this test a self-move would clear the result and then keep the freed pointer.
    if (this != &other) {
        PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

RawPg::RawPg(const PgTarget& target)
{
    const std::string port = std::to_string(target.port);
    // Keys and values are read in parallel up to the null that ends both lists, so an added key
    // needs its value at the same place.
    const char* keys[] = {"host", "port", "dbname", "user", "client_encoding", "application_name", nullptr};
    const char* values[] = {target.host.c_str(), port.c_str(), target.database.c_str(), target.user.c_str(), "UTF8",
                            "planner-bench",     nullptr};
    m_connection = PQconnectdbParams(keys, values, 0);
    if (PQstatus(m_connection) != CONNECTION_OK)
        fail("cannot connect to " + target.describe());
    PQsetNoticeProcessor(
        m_connection, [](void*, const char*) {}, nullptr);
    execute("SET datestyle = 'ISO, YMD'");
    if (!target.schema.empty())
        execute("SET search_path = " + target.schema);
}

RawPg::~RawPg()
{
    PQfinish(m_connection);
}

void RawPg::fail(std::string_view what) const
{
    throw std::runtime_error(std::string(what) + ": " + PQerrorMessage(m_connection));
}

PgResult RawPg::check(PGresult* raw, const std::string& sql)
{
    // Takes ownership before the status is looked at, so the result is freed when fail() throws.
    // PGRES_COPY_IN passes too, as copyStart() goes through execute().
    PgResult result(raw);
    const ExecStatusType status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN)
        fail(sql.substr(0, 200));
    return result;
}

PgResult RawPg::execute(const std::string& sql)
{
    return check(PQexec(m_connection, sql.c_str()), sql);
}

PgResult RawPg::execute(const std::string& sql, const std::vector<const char*>& values)
{
    return check(
        PQexecParams(m_connection, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0), sql);
}

void RawPg::copyStart(const std::string& sql)
{
    execute(sql);
}

void RawPg::copyData(std::string_view data)
{
    if (PQputCopyData(m_connection, data.data(), int(data.size())) != 1)
        fail("COPY data");
}

long RawPg::copyEnd()
{
    if (PQputCopyEnd(m_connection, nullptr) != 1)
        fail("COPY end");
    PgResult result(PQgetResult(m_connection));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        fail("COPY");
    // libpq takes no new command until PQgetResult has returned null.
    while (PGresult* rest = PQgetResult(m_connection))
        PQclear(rest);
    return std::atol(PQcmdTuples(result.get()));
}

void appendCopyText(std::string& data, std::string_view text)
{
    // COPY splits columns at tabs and rows at line feeds: an unescaped tab inside a value would
    // start another column.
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
