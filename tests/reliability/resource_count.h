// resource_count.h: what the process holds that a call of the study could leak: operator new
// blocks, process-heap blocks and open file handles.
#pragma once

#include <cstdint>
#include <ostream>

struct ResourceCount {
    int64_t newBlocks = 0;   // operator new blocks not deleted (the counting allocator's)
    int64_t heapBlocks = 0;  // HeapAlloc calls not matched by a HeapFree; natively only, else 0
    // Natively the files the platform layer holds open; on Windows the process's handle count,
    // which Wine always answers 0: there a file left open shows when it is next opened, as the
    // study opens every file unshared.
    int64_t handles = 0;
};

// The counts now. A HeapAlloc or operator new that was made to fail counts as a block held.
ResourceCount resourceCount();

inline bool operator==(const ResourceCount& a, const ResourceCount& b) {
    return a.newBlocks == b.newBlocks && a.heapBlocks == b.heapBlocks && a.handles == b.handles;
}

inline std::ostream& operator<<(std::ostream& out, const ResourceCount& c) {
    return out << "{new blocks " << c.newBlocks << ", heap blocks " << c.heapBlocks << ", handles " << c.handles << "}";
}
