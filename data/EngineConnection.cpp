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
