// resource_count.cpp: the counts from the counting allocator and the platform layer, or from
// Windows itself.
#include "resource_count.h"

#include "counting_allocator.h"
#include "platform.h"

#ifndef _WIN32
#include "platform_counters.h"
#endif

ResourceCount resourceCount() {
    ResourceCount count;
    count.newBlocks = static_cast<int64_t>(newCounter().calls - newCounter().frees);
#ifdef _WIN32
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    count.handles = handles;
#else
    count.heapBlocks = static_cast<int64_t>(platformCounters().heapAllocs - platformCounters().heapFrees);
    count.handles = platformCounters().openHandles;
#endif
    return count;
}
