// platform_counters.cpp: the platform layer's counters and the rules by which its calls count.
#include "platform_counters.h"

PlatformCounters& platformCounters() {
    static PlatformCounters counters;
    return counters;
}

bool countHeapAlloc() {
    PlatformCounters& counters = platformCounters();
    return ++counters.heapAllocs != counters.failHeapAllocAt;
}

void countHeapFree(const void* block) {
    if (block != nullptr) platformCounters().heapFrees++;
}

void countFileOpen() { platformCounters().fileOpens++; }

void countHandleOpened() { platformCounters().openHandles++; }

void countHandleClosed() { platformCounters().openHandles--; }
