// whole_number.h: atoi's reading of a decimal number, without its undefined overflow.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>

// Skips leading white space, reads an optional sign and the digits after it, and stops at the
// first other character; no number gives 0. A number beyond int32 gives the nearest end of it.
inline int32_t readWholeNumber(const char* text) {
    long long n = strtoll(text, nullptr, 10);
    if (n < INT32_MIN) return INT32_MIN;
    if (n > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(n);
}
