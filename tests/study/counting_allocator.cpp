// counting_allocator.cpp: replaces the program's operator new and delete to count and fail them.
#include "counting_allocator.h"

#include <cstdlib>
#include <new>

NewCounter& newCounter() {
    static NewCounter counter;
    return counter;
}

void* operator new(std::size_t size) {
    NewCounter& counter = newCounter();
    if (++counter.calls == counter.throwAt) throw std::bad_alloc();
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr) newCounter().frees++;
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
