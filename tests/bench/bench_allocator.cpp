// bench_allocator.cpp: replaces the program's operator new and delete to count their calls and
// have the platform layer track their blocks beside HeapAlloc's, for one peak of both heaps.
#include "bench_allocator.h"

#include "platform_counters.h"

#include <cstdlib>
#include <new>

namespace {

uint64_t calls = 0;

}  // namespace

uint64_t newCalls() { return calls; }

void* operator new(std::size_t size) {
    ++calls;
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    trackHeapBlock(block, true);
    return block;
}

void operator delete(void* block) noexcept {
    trackHeapBlock(block, false);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
