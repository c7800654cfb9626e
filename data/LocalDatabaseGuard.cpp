#include "LocalDatabaseGuard.h"

#include "DataError.h"
#include "DiskSpace.h"
#include "FileIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {
// Far longer than a window takes to write its lock file once it has created it.
constexpr int kLockWriterMomentMs = 300;

// The file a path names, through links, so that two spellings of one file compare equal.
QString sameFileKey(const QString& path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

// Files that exist are one when the system gives them one device and inode, which sees through hard links and bind
// mounts; a file yet to be made is known by its path alone.
bool sameFile(const QString& path, const QString& otherPath)
{
    const std::optional<FileIdentity> identity = FileIdentity::of(path);
    const std::optional<FileIdentity> otherIdentity = FileIdentity::of(otherPath);
    if (identity && otherIdentity)
        return *identity == *otherIdentity;
    return sameFileKey(path) == sameFileKey(otherPath);
}
} // namespace

void LocalDatabaseGuard::refuseTheSharedFile(const DatabaseAliases& aliases)
{
    const AliasConfig& local = aliases.localDb;
    const AliasConfig& shared = aliases.standard1;
    if (shared.driver != Driver::Sqlite || !sameFile(local.path, shared.path))
        return;
    throw DataError(
        QCoreApplication::translate("LocalDatabaseGuard", "The local database and the shared database are the same "
                                                          "file, %1; give the local database a file of its own.")
            .arg(local.path),
        DataError(QCoreApplication::translate("LocalDatabaseGuard",
                                              "Aliases \"Local_DB\" (%1) and \"standard1\" (%2) name one file")
                      .arg(local.path, shared.path)));
}

LocalDatabaseGuard::LocalDatabaseGuard(const DatabaseAliases& aliases)
{
    refuseTheSharedFile(aliases);
    const AliasConfig& local = aliases.localDb;
    const QFileInfo file(local.path);
    if (!file.exists() && !local.createIfMissing)
        return; // opening it reports the missing file
    QDir().mkpath(file.absolutePath());
    m_lock = std::make_unique<QLockFile>(sameFileKey(local.path) + QStringLiteral(".lock"));
    // A lock left by a window that is gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return;
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->error() == QLockFile::LockFailedError && !m_lock->getLockInfo(&pid, &host, &application)) {
        // A lock that names no process: its window was killed while it wrote it, or is writing it this instant.
        // Once the writer has had its moment, it is taken over too.
        if (m_lock->tryLock(kLockWriterMomentMs))
            return;
        if (!m_lock->getLockInfo(&pid, &host, &application) && m_lock->removeStaleLockFile() && m_lock->tryLock(0))
            return;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        const QString lockFile = sameFileKey(local.path) + QStringLiteral(".lock");
        const DataError technical(QCoreApplication::translate("LocalDatabaseGuard",
                                                              "Alias \"Local_DB\" (%1): locked by process %2 on %3 "
                                                              "(lock file \"%4\")")
                                      .arg(local.path)
                                      .arg(pid)
                                      .arg(host, lockFile));
        if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
            throw LockedOnAnotherComputer(
                lockFile, pid, host,
                DataError(QCoreApplication::translate("LocalDatabaseGuard",
                                                      "The local database %1 is locked by an inspection-planner "
                                                      "window on another computer, %2 (process %3); the lock is the "
                                                      "file %4.")
                              .arg(local.path, host)
                              .arg(pid)
                              .arg(lockFile),
                          technical));
        }
        throw DataError(QCoreApplication::translate("LocalDatabaseGuard",
                                                    "The local database %1 is in use by another inspection-planner "
                                                    "window (process %2 on %3); close that window first.")
                            .arg(local.path)
                            .arg(pid)
                            .arg(host),
                        technical);
    }
    const bool full = DiskSpace::isNearlyFull(local.path);
    throw DataError(
        QCoreApplication::translate("LocalDatabaseGuard",
                                    "The local database \"Local_DB\" (%1) cannot be locked for this window: the lock "
                                    "file \"%2\" cannot be written")
            .arg(local.path, sameFileKey(local.path) + QStringLiteral(".lock")),
        full ? QCoreApplication::translate("LocalDatabaseGuard", "the disk is full") : QString(),
        full ? DataError::Kind::DiskFull : DataError::Kind::ReadOnly);
}

void LocalDatabaseGuard::takeOver(const LockedOnAnotherComputer& lock)
{
    QLockFile file(lock.lockFile());
    qint64 pid = 0;
    QString host;
    QString application;
    // Only the lock the planner was asked about: a window that took the lock since is reported at the next start.
    if (!file.getLockInfo(&pid, &host, &application) || pid != lock.pid() || host != lock.host())
        return;
    if (!file.removeStaleLockFile()) {
        throw DataError(
            QCoreApplication::translate("LocalDatabaseGuard", "The lock file %1 cannot be removed.")
                .arg(lock.lockFile()),
            DataError(QCoreApplication::translate("LocalDatabaseGuard", "Cannot remove the lock file \"%1\"")
                          .arg(lock.lockFile())));
    }
}
