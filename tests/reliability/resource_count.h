// resource_count.h: what the code under test holds that a call of the study could leak: operator
// new blocks, process-heap blocks and open file handles, as the program counts them itself.
#pragma once

#include <cstdint>
#include <ostream>

struct ResourceCount {
    int64_t newBlocks = 0;   // operator new blocks not deleted (the counting allocator's)
    int64_t heapBlocks = 0;  // the platform layer's HeapAlloc calls not matched by a HeapFree
    int64_t handles = 0;     // the files the platform layer opened and has not closed
};

// The counts now. A HeapAlloc or operator new that was made to fail counts as a block held.
ResourceCount resourceCount();

inline bool operator==(const ResourceCount& a, const ResourceCount& b) {
    return a.newBlocks == b.newBlocks && a.heapBlocks == b.heapBlocks && a.handles == b.handles;
}

inline std::ostream& operator<<(std::ostream& out, const ResourceCount& c) {
    return out << "{new blocks " << c.newBlocks << ", heap blocks " << c.heapBlocks << ", handles " << c.handles << "}";
}
