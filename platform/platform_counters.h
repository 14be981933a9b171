// platform_counters.h: what the platform layer counts of the heap and file calls the code makes,
// by one set of rules for both builds, and its switch for failing a chosen heap allocation. The
// native layer always counts; on Windows the test programs' counted calls do (counted_calls.h),
// while the shipped DLL and tavimor-host.exe make the system's calls uncounted.
#pragma once

#include <cstdint>

struct PlatformCounters {
    uint64_t heapAllocs = 0;  // HeapAlloc calls, failed ones included
    uint64_t heapFrees = 0;   // HeapFree calls with a non-NULL block
    uint64_t fileOpens = 0;   // CreateFileA calls
    int64_t openHandles = 0;  // handles CreateFileA gave that are not closed yet
    // When above 0, the HeapAlloc call with this number (counted from 1 by heapAllocs) fails.
    uint64_t failHeapAllocAt = 0;
    // Natively, while set, trackHeapBlock keeps the two byte counts below. Off by default, as
    // asking the C heap for a block's size costs more than the rest of this counting.
    bool tracksHeapBytes = false;
    int64_t heapBytes = 0;      // usable bytes of the blocks taken less those given back
    int64_t peakHeapBytes = 0;  // the highest heapBytes
    // When set, Sleep calls it with the pause asked for, before it sleeps: what another program
    // does meanwhile, such as letting go of a file, at a moment a test can rely on.
    void (*whileSleeping)(uint32_t milliseconds) = nullptr;
};

// The counters of this module's copy of the platform layer.
PlatformCounters& platformCounters();

// The rules, one call each where the layer makes the system's call. A HeapAlloc call counts
// before it asks for a block: false for the call chosen to fail, which then asks for none.
bool countHeapAlloc();
void countHeapFree(const void* block);  // a NULL block is no free
void countFileOpen();                   // every CreateFileA call, whatever it gives
void countHandleOpened();               // a handle that CreateFileA gave
void countHandleClosed();               // one of those, closed

// Natively: counts a block just taken from the C heap (taken true) or about to go back to it,
// while tracksHeapBytes is set. HeapAlloc and HeapFree call it; so may any other allocator of
// the program (a benchmark's operator new), so that one peak covers every heap.
void trackHeapBlock(void* block, bool taken);
