// host_array.h: HostArray, the host's wrapper around an array it provides on demand.
#pragma once

#include <cstdint>

// The host owns `elements` and everything in them; the study only reads and writes through
// elementAt during a call and keeps no pointer into the array after it.
template <typename T>
struct HostArray {
    T* elements = nullptr;                 // the host's array; NULL until the host provides it
    int32_t size = 0;                      // values the host reports (read on subgraph values only)
    int32_t (*fetch)(uint32_t) = nullptr;  // host: provide `elements`; result ignored; may be NULL
    uint32_t fetchArg = 0;                 // the only argument passed to fetch
    int32_t count = 0;                     // addressable elements; never negative
    T defaultElement{};                    // stands in while the array is missing or empty

    // The element at the index, clamped to 0..count-1, asking fetch while elements are missing;
    // defaultElement when the array stays missing or is empty. Allocates nothing.
    T& elementAt(int32_t index) {
        if (elements == nullptr) {
            if (fetch == nullptr) return defaultElement;
            fetch(fetchArg);
            if (elements == nullptr) return defaultElement;
        }
        if (count <= 0) return defaultElement;
        int32_t at = index < 0 ? 0 : index >= count ? count - 1 : index;
        return elements[at];
    }
};
