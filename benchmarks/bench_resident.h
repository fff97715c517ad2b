#pragma once
// Resident memory of this process as the kernel counts it (VmRSS), for the benchmarks' memory
// figures.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// In MB; 0 where /proc cannot be read.
inline double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0.0;
}

}  // namespace bench
