#pragma once
// The resident-set peak of the running process (VmHWM), reset before the
// part of a benchmark whose memory is measured.
#include <QFile>

namespace kavra::bench {

inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A line of /proc/self/status in MB.
inline double statusMb(const QByteArray &key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// In MB, since the last reset.
inline double peakMb() { return statusMb("VmHWM:"); }

// The resident set now, in MB.
inline double rssMb() { return statusMb("VmRSS:"); }

// Its anonymous part (heap, not pages of files), in MB.
inline double anonMb() { return statusMb("RssAnon:"); }

} // namespace kavra::bench
