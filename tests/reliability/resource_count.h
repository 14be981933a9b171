// resource_count.h: what the process holds that a call of the study could leak: operator new
// blocks, process-heap blocks and open file handles.
#pragma once

#include <cstdint>
#include <ostream>

struct ResourceCount {
    int64_t newBlocks = 0;  // operator new blocks not deleted (the counting allocator's)
    // Natively the HeapAlloc calls not matched by a HeapFree; on Windows the blocks in use on the
    // process heap, the system's own among them, so only a difference means anything.
    int64_t heapBlocks = 0;
    // Natively the files the platform layer holds open; on Windows the process's open handles.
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
