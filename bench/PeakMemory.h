#pragma once
// Memory figures of the running process. The allocator keeps heap that a
// case before freed (up to 64 MB an arena) and hands it out again, so the
// resident set's peak says little about a case run after another: the peak
// is taken with that heap given back first (resetPeak), and what a case
// holds is read from the allocator itself (heapMb).
#include <QFile>

#include <malloc.h>

namespace kavra::bench {

// Gives the freed heap back to the system, then starts the peak again from
// the resident set now.
inline void resetPeak() {
    malloc_trim(0);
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

// The heap in use now (every arena, large blocks included), in MB.
inline double heapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

} // namespace kavra::bench
