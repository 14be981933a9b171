// counting_allocator.h: the program's operator new, counted, with a switch that makes one throw.
#pragma once

#include <cstdint>

struct NewCounter {
    uint64_t calls = 0;    // operator new calls so far, the throwing one included
    uint64_t frees = 0;    // operator delete calls with a block
    uint64_t throwAt = 0;  // when above 0, the call with this number throws std::bad_alloc
};

NewCounter& newCounter();
