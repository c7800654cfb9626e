/*
 * Creates a uniquely named schema, fills it with tables and drops it again, all through the
 * administrator's connection.
 */
#include "ServerSchema.h"

#include "Database.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace {

// Unique on the server: test executables run side by side on it.
QString nextSchema()
{
    // Process 4711 gets t4711_0, then t4711_1: the id separates processes, the counter schemas
    // within one.
    static QAtomicInt counter;
    return QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

ServerSchema::ServerSchema(Database& administrator)
    : m_administrator(administrator)
    , m_name(nextSchema())
{
    m_administrator.execute(QStringLiteral("CREATE SCHEMA %1").arg(m_name));
    // New tables land in the first schema of the search path, so it is switched around
    // createTables().
    m_administrator.execute(QStringLiteral("SET search_path = %1").arg(m_name));
    m_administrator.createTables();
    m_administrator.execute(QStringLiteral("SET search_path = public"));
}

ServerSchema::~ServerSchema()
{
    m_administrator.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_name));
}
