#pragma once

#include <libpq-fe.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Owning wrappers over libpq for the generator, the limits and the load test, apart from the product's data layer:
// every failure becomes a std::runtime_error carrying the server's message.

// A server and database, and the schema its statements work in (a plant's).
struct PgTarget
{
    std::string host;
    int port = 5432;
    std::string database;
    std::string user;
    std::string schema;

    // The PLANNER_TEST_PG_* server of scripts/test-postgresql (prefix "PLANNER_TEST_PG_"), or another started the
    // same way; empty host when it is not set.
    static PgTarget fromEnvironment(const char* prefix, std::string schema);
    std::string describe() const;
};

class PgResult
{
public:
    explicit PgResult(PGresult* result = nullptr)
        : m_result(result)
    {
    }
    ~PgResult() { PQclear(m_result); }
    PgResult(PgResult&& other) noexcept
        : m_result(std::exchange(other.m_result, nullptr))
    {
    }
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    PGresult* get() const { return m_result; }
    int rows() const { return PQntuples(m_result); }
    std::string_view text(int row, int column) const
    {
        return {PQgetvalue(m_result, row, column), std::size_t(PQgetlength(m_result, row, column))};
    }
    bool isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

private:
    PGresult* m_result;
};

class RawPg
{
public:
    // Connects and sets the target's schema as the search path.
    explicit RawPg(const PgTarget& target);
    ~RawPg();
    RawPg(const RawPg&) = delete;
    RawPg& operator=(const RawPg&) = delete;

    PGconn* handle() const { return m_connection; }
    // Runs statements without values; returns the last result (rows or none).
    PgResult execute(const std::string& sql);
    // Runs a statement with text values ($1, $2 ...); an empty optional is NULL.
    PgResult execute(const std::string& sql, const std::vector<const char*>& values);
    // COPY ... FROM STDIN: starts it, takes data in COPY's text form, ends it; returns the rows copied.
    void copyStart(const std::string& sql);
    void copyData(std::string_view data);
    long copyEnd();
    [[noreturn]] void fail(std::string_view what) const;

private:
    PgResult check(PGresult* result, const std::string& sql);

    PGconn* m_connection = nullptr;
};

// Appends a value in COPY's text form (backslash, tab, line feed and carriage return escaped).
void appendCopyText(std::string& data, std::string_view text);
