/*
 * Chooses the engine class for an alias and supplies what an engine without bulk paths falls back
 * on: copyRows declines, and runEach goes through run() group by group. fail() puts alias and
 * location into the error.
 */
#include "EngineConnection.h"

#include "ServerConnection.h"
#include "SqliteConnection.h"

#include <QCoreApplication>

std::unique_ptr<EngineConnection> EngineConnection::open(const AliasConfig& config)
{
    if (config.driver == Driver::Postgresql)
        return std::make_unique<ServerConnection>(config);
    return std::make_unique<SqliteConnection>(config);
}

bool EngineConnection::copyRows(const QString&, const QStringList&, const QVariant*, qsizetype)
{
    return false;
}

int EngineConnection::runEach(const QString& sql, const QVariant* values, qsizetype perStatement, qsizetype count)
{
    int changed = 0;
    // count is the number of values, not of runs: six values with perStatement 2 make three runs.
    // It must be a multiple of perStatement, which must be above zero for the loop to end.
    for (qsizetype next = 0; next < count; next += perStatement) {
        run(sql, values + next, perStatement, {}, nullptr);
        // Read before the next run replaces the count.
        changed += changes();
    }
    return changed;
}

void EngineConnection::fail(const QString& what, QString engineText, DataError::Kind kind) const
{
    if (kind == DataError::Kind::DiskFull)
        engineText += QCoreApplication::translate("Database", " (the disk is full)");
    if (kind == DataError::Kind::Stopped)
        engineText = QCoreApplication::translate("Database", "the wait for another user's lock was stopped");
    throw DataError(
        QCoreApplication::translate("Database", "Database \"%1\" (%2): %3").arg(m_config.alias, location(), what),
        engineText, kind);
}
