#pragma once

#include "AliasConfig.h"
#include "DataError.h"

#include <QLockFile>
#include <memory>

// The local database locked by a window on another computer (a home folder shared by several computers): whether
// that window still runs cannot be seen from here, so the planner may take the lock over once sure that it does not.
class LockedOnAnotherComputer : public DataError
{
public:
    LockedOnAnotherComputer(const QString& lockFile, qint64 pid, const QString& host, const DataError& error)
        : DataError(error)
        , m_lockFile(lockFile)
        , m_pid(pid)
        , m_host(host)
    {
    }

    const QString& lockFile() const { return m_lockFile; }
    qint64 pid() const { return m_pid; }
    const QString& host() const { return m_host; }

private:
    QString m_lockFile;
    qint64 m_pid;
    QString m_host;
};

// Makes one window the only user of its local database: the pre-schedule is one planner's working table, and a
// second window on it would delete or publish the other's rows unseen. Also keeps the local database from being
// the shared one. Checked before either database is opened, so a refused start-up changes no file.
class LocalDatabaseGuard
{
public:
    // Throws DataError naming the file when the local database is the shared file, or when another window holds
    // it (with that window's process and host); LockedOnAnotherComputer when that window runs on another computer.
    explicit LocalDatabaseGuard(const DatabaseAliases& aliases);

    // Throws DataError naming the file when the local database is the shared file, by whatever path: a symbolic or
    // hard link or a bind mount leads to one file as its own name does.
    static void refuseTheSharedFile(const DatabaseAliases& aliases);
    // Removes the lock of a window on another computer that the planner knows is no longer running, unless another
    // window has taken the lock meanwhile. Throws DataError when the lock file cannot be removed.
    static void takeOver(const LockedOnAnotherComputer& lock);

private:
    std::unique_ptr<QLockFile> m_lock;
};
