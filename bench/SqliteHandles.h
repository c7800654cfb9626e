#pragma once

#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <string_view>

// Owning wrappers over the SQLite C API for the generator and the limits, apart from the product's data layer: every
// failure becomes a std::runtime_error carrying SQLite's message, so callers read as straight-line code.

class RawSqlite
{
public:
    // flags as for sqlite3_open_v2 (SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, ...).
    RawSqlite(const std::string& path, int flags);
    ~RawSqlite();
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    sqlite3* handle() const { return m_db; }
    // Runs one or more statements that yield no rows needed by the caller.
    void execute(const char* sql);
    [[noreturn]] void fail(std::string_view what) const;

private:
    sqlite3* m_db = nullptr;
};

class RawStatement
{
public:
    RawStatement(RawSqlite& connection, std::string_view sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Parameters count from 1. Texts are not copied: they must stay unchanged until the next step or reset.
    void bindText(int index, std::string_view text);
    void bindInteger(int index, std::int64_t value);
    void bindReal(int index, double value);
    void bindNull(int index);

    // Returns whether a row is ready; false once the statement is done.
    bool step();
    // Makes the statement ready to run again; the bound values stay.
    void reset();

    // Columns count from 0; a text stays valid until the next step or reset.
    int columnCount() const { return sqlite3_column_count(m_statement); }
    int type(int column) const { return sqlite3_column_type(m_statement, column); }
    std::string_view text(int column) const;
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }

private:
    void check(int code, std::string_view what) const;

    RawSqlite& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};
