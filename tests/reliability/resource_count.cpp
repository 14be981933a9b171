// resource_count.cpp: the counts from the counting allocator and the platform layer's counters.
#include "resource_count.h"

#include "counting_allocator.h"
#include "platform_counters.h"

ResourceCount resourceCount() {
    ResourceCount count;
    count.newBlocks = static_cast<int64_t>(newCounter().calls - newCounter().frees);
    count.heapBlocks = static_cast<int64_t>(platformCounters().heapAllocs - platformCounters().heapFrees);
    count.handles = platformCounters().openHandles;
    return count;
}
