/*
 * Mounts small or borrowed folders where only this test process sees them. Both classes mount
 * through mountPrivately(), which first enters the private namespace, and both keep the reason
 * when that or the mount fails. Their destructors unmount only what was mounted.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
// One private mount namespace for the whole test process, entered on first use.
QString enterPrivateMounts()
{
    // The static runs the lambda once and remembers its outcome, a failure included. The kernel
    // refuses a new user namespace to a process with several threads, so without root the first
    // use must come before other threads start.
    static const QString whyNot = [] {
        if (unshare(CLONE_NEWNS) != 0) {
            // Read before entering the user namespace, where unmapped ids would show as the
            // overflow id.
            const uid_t uid = getuid();
            const gid_t gid = getgid();
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return QStringLiteral("cannot enter a mount namespace: %1")
                    .arg(QString::fromLocal8Bit(strerror(errno)));
            // Without privileges, the kernel accepts a group map only after setgroups has been
            // denied.
            QFile setgroups(QStringLiteral("/proc/self/setgroups"));
            if (setgroups.open(QIODevice::WriteOnly))
                setgroups.write("deny");
            setgroups.close();
            QFile uidMap(QStringLiteral("/proc/self/uid_map"));
            // For user 1000 this writes "0 1000 1": root inside is user 1000 outside, for a range
            // of one id.
            if (!uidMap.open(QIODevice::WriteOnly) ||
                uidMap.write(QByteArray::number(0) + ' ' + QByteArray::number(uid) + " 1") < 0)
                return QStringLiteral("cannot map the user into its namespace");
            uidMap.close();
            QFile gidMap(QStringLiteral("/proc/self/gid_map"));
            if (!gidMap.open(QIODevice::WriteOnly) ||
                gidMap.write(QByteArray::number(0) + ' ' + QByteArray::number(gid) + " 1") < 0)
                return QStringLiteral("cannot map the group into its namespace");
        }
        // Without this, mounts could propagate back to the namespace the process came from.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("cannot make mounts private: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }();
    return whyNot;
}

// Mounts at a place in the private mount namespace; returns why not, or empty text when it is mounted.
QString mountPrivately(const QByteArray& source, const QString& place, const char* type, unsigned long flags,
                       const QByteArray& options, const char* what)
{
    if (const QString whyNot = enterPrivateMounts(); !whyNot.isEmpty())
        return whyNot;
    if (mount(source.constData(), QFile::encodeName(place).constData(), type, flags,
              options.isEmpty() ? nullptr : options.constData()) != 0)
        return QStringLiteral("cannot mount %1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
    return {};
}
} // namespace

SmallDisk::SmallDisk(int kilobytes)
{
    QTemporaryDir folder;
    // The folder must outlive this local object, since it is the mount point; the destructor
    // removes it.
    folder.setAutoRemove(false);
    m_folder = folder.path();
    m_whyNot = mountPrivately("tmpfs", m_folder, "tmpfs", 0, "size=" + QByteArray::number(kilobytes) + "k", "a tmpfs");
    m_mounted = m_whyNot.isEmpty();
}

SmallDisk::~SmallDisk()
{
    // Unmounting comes first, so that the removal meets the plain folder beneath. MNT_DETACH works
    // even while files on it are still open.
    if (m_mounted)
        umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString SmallDisk::path(const QString& name) const
{
    return m_folder + u'/' + name;
}

void SmallDisk::fill()
{
    // Appending lets a second call continue the same file after space was freed elsewhere.
    QFile filler(path(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::Append))
        return;
    const QByteArray block(4096, 'x');
    // QFile buffers its writes, so it is flush() that meets the full disk and ends the loop.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // A last partial block takes the space a whole one could not.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1 && filler.flush()) {
    }
}

void SmallDisk::free()
{
    QFile::remove(path(QStringLiteral(".filler")));
}

// Refused by the kernel while a file on it is open for writing. Afterwards free() can no longer
// delete its file.
bool SmallDisk::makeReadOnly()
{
    return m_mounted &&
           mount("none", QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// m_mounted is derived from m_whyNot, so it must stay declared after it in the class.
BindMount::BindMount(const QString& folder, const QString& place)
    : m_place(place)
    , m_whyNot(mountPrivately(QFile::encodeName(folder), place, nullptr, MS_BIND, {}, "a folder elsewhere"))
    , m_mounted(m_whyNot.isEmpty())
{
}

BindMount::~BindMount()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_place).constData(), MNT_DETACH);
}
