// bench_allocator.h: the benchmark's operator new and delete, counted, their blocks tracked with
// HeapAlloc's by the platform layer.
#pragma once

#include <cstdint>

// operator new calls so far in this program.
uint64_t newCalls();
