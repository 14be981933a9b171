// platform_counters.h: what the native platform layer counts, and its switch for failing a
// chosen heap allocation. Native build only: on Windows the calls are the system's own.
#pragma once

#include <cstdint>

struct PlatformCounters {
    uint64_t heapAllocs = 0;   // HeapAlloc calls, failed ones included
    uint64_t heapFrees = 0;    // HeapFree calls with a non-NULL block
    uint64_t fileOpens = 0;    // CreateFileA calls
    int64_t openHandles = 0;   // handles CreateFileA gave that are not closed yet
    // When above 0, the HeapAlloc call with this number (counted from 1 by heapAllocs) fails.
    uint64_t failHeapAllocAt = 0;
    // Usable bytes of the blocks not freed yet: HeapAlloc's, and those of any other allocator of
    // the program that reports through countHeapBytes (a benchmark's operator new), so that one
    // peak covers both heaps.
    int64_t liveHeapBytes = 0;
    int64_t peakHeapBytes = 0;  // the highest liveHeapBytes since a reader last set it
};

// The counters of this module's copy of the platform layer.
PlatformCounters& platformCounters();
// Adds the change to liveHeapBytes and raises peakHeapBytes to it.
void countHeapBytes(int64_t change);
