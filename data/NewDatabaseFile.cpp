/*
 * Creates an empty file for a SQLite alias whose path does not exist yet; the destructor deletes
 * it unless keep() ran first.
 */
#include "NewDatabaseFile.h"

#include "DataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

NewDatabaseFile::NewDatabaseFile(const AliasConfig& config)
{
    if (config.driver != Driver::Sqlite || QFileInfo::exists(config.path))
        return;
    m_path = config.path;
    QFile file(m_path);
    // NewOnly fails if the file has appeared since the check, so a file made by someone else is
    // not removed later.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DataError(QStringLiteral("Cannot create the database file \"%1\"").arg(m_path), file.errorString());
    m_created = true;
}

NewDatabaseFile::~NewDatabaseFile()
{
    if (m_created)
        QFile::remove(m_path);
}
