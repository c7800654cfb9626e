/*
 * Measures free space through the path's folder, so the file need not exist; an unreadable disk
 * counts as not full.
 */
#include "DiskSpace.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace DiskSpace {

bool isNearlyFull(const QString& path)
{
    constexpr qint64 kNearlyFullBytes = 256 * 1024;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < kNearlyFullBytes;
}

} // namespace DiskSpace
