#pragma once

#include <QString>

class Database;

// A schema of its own on a PostgreSQL server, with the planner's tables, so that tests sharing one server never
// see each other's rows. Dropped with everything in it when destroyed.
class ServerSchema
{
public:
    // Created through the server's administrator, which must outlive the schema.
    explicit ServerSchema(Database& administrator);
    ~ServerSchema();
    ServerSchema(const ServerSchema&) = delete;
    ServerSchema& operator=(const ServerSchema&) = delete;

    const QString& name() const { return m_name; }

private:
    Database& m_administrator;
    QString m_name;
};
