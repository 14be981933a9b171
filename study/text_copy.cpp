// text_copy.cpp: copying a text into a TextCopy's reused buffer.
#include "text_copy.h"

#include "heap_failures.h"
#include "host_string.h"
#include "platform.h"

#include <algorithm>
#include <cstring>

TextCopy& TextCopy::operator=(TextCopy&& other) noexcept {
    if (this == &other) return *this;
    freeText(buffer);
    buffer = other.buffer;
    capacity = other.capacity;
    other.buffer = nullptr;
    other.capacity = 0;
    return *this;
}

TextCopy::~TextCopy() { freeText(buffer); }

void TextCopy::assign(const char* text) {
    size_t length = cappedLength(text);
    if (length == 0) {
        if (buffer != nullptr) buffer[0] = '\0';
        return;
    }
    if (length < capacity) {
        memmove(buffer, text, length);
        buffer[length] = '\0';
        return;
    }
    // Twice the old size at least, so that a text that keeps growing is copied in linear time.
    size_t size = std::min(std::max(length + 1, 2 * capacity), hostStringLengthCap + 1);
    char* larger = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size));
    if (larger == nullptr) {
        countHeapFailure();
        if (buffer != nullptr) buffer[0] = '\0';
        return;
    }
    memcpy(larger, text, length);
    larger[length] = '\0';
    freeText(buffer);
    buffer = larger;
    capacity = size;
}
