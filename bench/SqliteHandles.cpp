/*
 * Opens SQLite connections and runs prepared statements on them, turning failed opens, prepares,
 * binds and steps into exceptions that carry SQLite's message. A statement keeps a reference to
 * its connection, through which it reports errors, so the connection must outlive it. Callers
 * bind, step until false while reading columns, then reset before running again.
 */
#include "SqliteHandles.h"

#include <stdexcept>

RawSqlite::RawSqlite(const std::string& path, int flags)
{
    const int code = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    // A failed open usually still yields a handle, and the destructor does not run when a
    // constructor throws, so it is closed here. The message belongs to the handle and is copied
    // first.
    if (code != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
}

RawSqlite::~RawSqlite()
{
    sqlite3_close(m_db);
}

void RawSqlite::execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

void RawSqlite::fail(std::string_view what) const
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

RawStatement::RawStatement(RawSqlite& connection, std::string_view sql)
    : m_connection(connection)
{
    // The length is passed along, so the view needs no terminating zero.
    if (sqlite3_prepare_v3(connection.handle(), sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_statement,
                           nullptr) != SQLITE_OK) {
        connection.fail("cannot prepare " + std::string(sql));
    }
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(m_statement);
}

void RawStatement::check(int code, std::string_view what) const
{
    if (code != SQLITE_OK)
        m_connection.fail(std::string(what) + " in " + sqlite3_sql(m_statement));
}

void RawStatement::bindText(int index, std::string_view text)
{
    // A null pointer would bind NULL; an empty text must stay a text.
    const char* bytes = text.data() ? text.data() : "";
    check(sqlite3_bind_text(m_statement, index, bytes, int(text.size()), SQLITE_STATIC), "bind");
}

void RawStatement::bindInteger(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_statement, index, value), "bind");
}

void RawStatement::bindReal(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value), "bind");
}

void RawStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index), "bind");
}

bool RawStatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        m_connection.fail(std::string("step of ") + sqlite3_sql(m_statement));
    return false;
}

void RawStatement::reset()
{
    // An error of the last step was reported by step(); reset only repeats it.
    sqlite3_reset(m_statement);
}

std::string_view RawStatement::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // A NULL column gives an empty view, just like an empty text; only type() tells them apart.
    if (!bytes)
        return {};
    // The byte count is asked for after the text, so that it measures the UTF-8 form.
    return {bytes, std::size_t(sqlite3_column_bytes(m_statement, column))};
}
