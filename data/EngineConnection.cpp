#include "EngineConnection.h"

#include "ServerConnection.h"
#include "SqliteConnection.h"

std::unique_ptr<EngineConnection> EngineConnection::open(const AliasConfig& config)
{
    if (config.driver == Driver::Postgresql)
        return std::make_unique<ServerConnection>(config);
    return std::make_unique<SqliteConnection>(config);
}

void EngineConnection::fail(const QString& what, QString engineText, DataError::Kind kind) const
{
    if (kind == DataError::Kind::DiskFull)
        engineText += QStringLiteral(" (the disk is full)");
    if (kind == DataError::Kind::Stopped)
        engineText = QStringLiteral("the wait for another user's lock was stopped");
    throw DataError(QStringLiteral("Database \"%1\" (%2): %3").arg(m_config.alias, location(), what), engineText, kind);
}
