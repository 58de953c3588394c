// Data sets are opened and closed again and again: a screen refreshed, a
// detail following its master, a job's queries. Each open writes its rows
// into fresh blocks of a few MB; with the C library's defaults those blocks
// go back to the kernel when the data set closes, and the next open faults
// every page in again (about a tenth of reading 100k rows). The process
// keeps up to 64 MB of freed heap for the next open instead; blocks above
// 32 MB are still mapped on their own and unmapped when freed. These are the
// ceilings the library's own adjustment reaches after a few large frees;
// they hold here from the start.
#include <malloc.h>

namespace {

[[maybe_unused]] const bool kHeapTuned = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
}();

} // namespace
