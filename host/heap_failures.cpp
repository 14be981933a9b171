// heap_failures.cpp: the per-thread count of soft allocation failures.
#include "heap_failures.h"

namespace {
// Per thread, as the host may call instances on charts of other threads.
thread_local uint64_t failures = 0;
}  // namespace

uint64_t heapFailureCount() { return failures; }

void countHeapFailure() { ++failures; }
