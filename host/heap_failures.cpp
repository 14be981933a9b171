// heap_failures.cpp: the per-thread count of soft allocation failures.
#include "heap_failures.h"

namespace {
// Per thread, as the host may call instances on charts of other threads. Natively initial-exec:
// the .so, loaded by dlopen, then takes no block of the C heap for it, which a leak checker would
// find still held at the program's end. The DLL's thread-locals are mingw-w64's emulated ones:
// the first use on a thread takes a small block of the C heap (msvcrt's malloc), which that
// runtime frees when the thread ends, as it does for the C++ runtime's own thread-locals.
thread_local uint64_t failures __attribute__((tls_model("initial-exec"))) = 0;
}  // namespace

uint64_t heapFailureCount() { return failures; }

void countHeapFailure() { ++failures; }
