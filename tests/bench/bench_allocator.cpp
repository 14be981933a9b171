// bench_allocator.cpp: replaces the program's operator new and delete to count their calls and
// report their usable bytes to the platform layer, which adds HeapAlloc's to the same peak.
#include "bench_allocator.h"

#include "platform_counters.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

uint64_t calls = 0;

}  // namespace

uint64_t newCalls() { return calls; }

void* operator new(std::size_t size) {
    ++calls;
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    countHeapBytes(static_cast<int64_t>(malloc_usable_size(block)));
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr) countHeapBytes(-static_cast<int64_t>(malloc_usable_size(block)));
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
