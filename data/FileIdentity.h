#pragma once

#include <QString>
#include <optional>

// Which file a path leads to, by the device and inode the system gives it: two paths reaching one file through a
// bind mount, a hard link or a symbolic link have one identity, and a file deleted or replaced under a path no
// longer has the identity it had.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    // The identity of the file the path names now; nothing when there is no such file or it cannot be reached.
    static std::optional<FileIdentity> of(const QString& path);

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
