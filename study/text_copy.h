// text_copy.h: TextCopy, a copy of a text whose process-heap buffer the next copy reuses.
#pragma once

#include <cstddef>

// A zero-terminated copy of a text, cut at the HostString cap, in a buffer that is kept from copy
// to copy and grows only for a longer text: copying one input for every merge of an export costs
// an allocation now and then, not one per merge. A copy that cannot have a buffer of its length
// is empty, as a HostString copy that gets none, and counts as a failed heap allocation.
struct TextCopy {
    char* buffer = nullptr;
    size_t capacity = 0;  // bytes of buffer

    TextCopy() = default;
    TextCopy(TextCopy&& other) noexcept : buffer(other.buffer), capacity(other.capacity) {
        other.buffer = nullptr;
        other.capacity = 0;
    }
    TextCopy& operator=(TextCopy&& other) noexcept;
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;
    ~TextCopy();

    // Copies the text (NULL reads as the empty text) over the previous copy.
    void assign(const char* text);
    // The copy, never NULL; valid until the next assign.
    const char* chars() const { return buffer != nullptr ? buffer : ""; }
};
