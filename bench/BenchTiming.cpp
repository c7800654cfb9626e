/*
 * Reads the process's memory figures from the Linux file /proc/self/status; -1 means that the file
 * could not be opened or holds no such key.
 */
#include "BenchTiming.h"

#include <QFile>

namespace {
long statusKilobytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // From "VmRSS:   5120 kB" the key is cut off, the blanks are trimmed and 5120 is taken.
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
} // namespace

namespace BenchTiming {

long residentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM:");
}

} // namespace BenchTiming
