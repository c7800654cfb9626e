#pragma once

#include "AliasConfig.h"

#include <QLockFile>
#include <memory>

// Makes one window the only user of its local database: the pre-schedule is one planner's working table, and a
// second window on it would delete or publish the other's rows unseen. Also keeps the local database from being
// the shared one. Checked before either database is opened, so a refused start-up changes no file.
class LocalDatabaseGuard
{
public:
    // Throws DataError naming the file when the local database is the shared file, or when another window holds
    // it (with that window's process and host).
    explicit LocalDatabaseGuard(const DatabaseAliases& aliases);

    // Throws DataError naming the file when the local database is the shared file, by whatever path: a symbolic or
    // hard link or a bind mount leads to one file as its own name does.
    static void refuseTheSharedFile(const DatabaseAliases& aliases);

private:
    std::unique_ptr<QLockFile> m_lock;
};
