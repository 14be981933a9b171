// heap_failures.h: a count of the process-heap allocations of this thread that failed softly.
//
// A text that gets no buffer is left empty or unchanged, as the rules of its operation say, and
// the call goes on. Whoever must not lose data that way (an export) reads the count before and
// after its work: a difference means something it gathered or wrote was thinned unseen.
#pragma once

#include <cstdint>

// Failed allocations of this thread so far; only differences between two readings mean anything.
uint64_t heapFailureCount();
// Called by every allocation site whose failure is soft.
void countHeapFailure();
