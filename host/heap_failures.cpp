// heap_failures.cpp: the per-thread count of soft allocation failures.
#include "heap_failures.h"

namespace {
// Per thread, as the host may call instances on charts of other threads. Initial-exec: a module
// loaded by dlopen then takes no block of the C heap for it, which a leak checker would find
// still held at the program's end.
thread_local uint64_t failures __attribute__((tls_model("initial-exec"))) = 0;
}  // namespace

uint64_t heapFailureCount() { return failures; }

void countHeapFailure() { ++failures; }
