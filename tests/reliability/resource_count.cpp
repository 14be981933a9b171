// resource_count.cpp: the counts from the counting allocator and the platform layer, or from
// Windows itself.
#include "resource_count.h"

#include "counting_allocator.h"
#include "heap_failures.h"
#include "platform.h"

#ifndef _WIN32
#include "platform_counters.h"
#endif

#ifdef _WIN32
namespace {

// The blocks in use on the process heap, as HeapWalk finds them: the host strings' and the
// system's own, which stay as many between two calls once the first call has warmed it up.
int64_t processHeapBlocks() {
    HANDLE heap = GetProcessHeap();
    PROCESS_HEAP_ENTRY entry{};
    int64_t blocks = 0;
    HeapLock(heap);
    while (HeapWalk(heap, &entry))
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) ++blocks;
    HeapUnlock(heap);
    return blocks;
}

// The process's open handles, found by their values: GetProcessHandleCount answers 0 under Wine.
// Both Windows and Wine give a new handle the lowest free value, so the values in use lie close
// together from 4 up, and a run of free ones ends the search.
int64_t openHandles() {
    int64_t handles = 0;
    int freeInARow = 0;
    for (uintptr_t value = 4; freeInARow < 64; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++handles;
            freeInARow = 0;
        } else {
            ++freeInARow;
        }
    }
    return handles;
}

}  // namespace
#endif

ResourceCount resourceCount() {
    ResourceCount count;
    count.newBlocks = static_cast<int64_t>(newCounter().calls - newCounter().frees);
#ifdef _WIN32
    // The thread-local storage of mingw-w64 takes a few process-heap blocks and two handles at
    // its first use on a thread, and keeps them until the thread ends; the study's per-thread
    // count of failed allocations is such a use. Made here first, it is in every count alike.
    heapFailureCount();
    count.heapBlocks = processHeapBlocks();
    count.handles = openHandles();
#else
    count.heapBlocks = static_cast<int64_t>(platformCounters().heapAllocs - platformCounters().heapFrees);
    count.handles = platformCounters().openHandles;
#endif
    return count;
}
