/*
 * Finds the process by its id, application name and current database, so other sessions are left
 * alone. PostgreSQL waits up to 10000 ms for it to end; no matching row gives false.
 */
#include "ServerProcess.h"

#include "Database.h"

bool terminateServerProcess(Database& administrator, qint64 pid)
{
    const auto ended = administrator.select(
        QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE pid = ? AND "
                       "application_name = 'inspection-planner' AND datname = current_database()"),
        {pid});
    return ended.rows.size() == 1 && ended.rows.first().first().toBool();
}
