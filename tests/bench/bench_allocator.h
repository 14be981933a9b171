// bench_allocator.h: the benchmark's operator new and delete, counted, with their bytes in the
// platform layer's live and peak heap bytes.
#pragma once

#include <cstdint>

// operator new calls so far in this program.
uint64_t newCalls();
