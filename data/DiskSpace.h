#pragma once

#include <QString>

namespace DiskSpace {

// Whether the disk holding a file (or the folder it would be in) has next to no room left: a failed write there
// is then taken for a full disk.
bool isNearlyFull(const QString& path);

} // namespace DiskSpace
