#pragma once

#include "AliasConfig.h"

#include <QString>

// The file a new database is made in, where the alias names a file: created when missing and removed again unless
// the work is kept, so that a failed set-up leaves nothing behind. A server's database is the server's to keep.
class NewDatabaseFile
{
public:
    // Throws DataError naming the file when it cannot be created.
    explicit NewDatabaseFile(const AliasConfig& config);
    ~NewDatabaseFile();
    NewDatabaseFile(const NewDatabaseFile&) = delete;
    NewDatabaseFile& operator=(const NewDatabaseFile&) = delete;

    void keep() { m_created = false; }

private:
    QString m_path;
    bool m_created = false;
};
