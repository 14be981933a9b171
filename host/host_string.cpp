// host_string.cpp: the operations of HostString, each allocating exactly the new length plus one.
#include "host_string.h"

#include "heap_failures.h"

#include "platform.h"

#include <cstring>

#ifdef TAVIMOR_SETTABLE_STRING_CAP
// Builds, copies, formats and joins the texts of HostString on the process heap. New text is first
// written to a fresh zeroed buffer, and only then does adopt free the old one and take the new, so
// a source may overlap the string's own text. Lengths pass through one cap: copies and appends are
// cut there, while formatted text beyond it is dropped whole. A failed allocation is counted
// through countHeapFailure and never thrown.
size_t hostStringMaxLength = hostStringLengthCap;
#endif
// Shared by many strings, so it must never reach freeText: a string pointing here keeps owned at
// 0.
char hostEmptyText[1] = {0};

void freeText(char* buffer) {
    if (buffer != nullptr) HeapFree(GetProcessHeap(), 0, buffer);
}

size_t cappedLength(const char* text) {
    if (text == nullptr) return 0;
    size_t n = strlen(text);
    return n < hostStringMaxLength ? n : hostStringMaxLength;
}

// A cleared buffer of n + 1 bytes holding the first n bytes of text; NULL when the heap has none.
static char* copyOf(const char* text, size_t n) {
    char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, n + 1));
    if (buffer == nullptr) {
        countHeapFailure();
        return nullptr;
    }
    // Clearing n + 1 bytes supplies the terminator, since a source cut at the cap has no zero at
    // position n.
    memset(buffer, 0, n + 1);
    memcpy(buffer, text, n);
    return buffer;
}

// Release comes first because it decides by the old data and owned.
void HostString::clear(int32_t modifiedAfter) {
    release();
    data = emptyText;
    owned = 0;
    modified = modifiedAfter;
}

// Takes ownership of buffer; a NULL from a failed copy leaves the string empty and unowned.
void HostString::adopt(char* buffer, int32_t modifiedAfter) {
    release();
    data = buffer != nullptr ? buffer : emptyText;
    owned = buffer != nullptr ? 1 : 0;
    modified = modifiedAfter;
}

HostString::HostString(const char* text) : HostString() {
    size_t n = cappedLength(text);
    if (n == 0) return;
    char* buffer = copyOf(text, n);
    if (buffer == nullptr) return;
    data = buffer;
    owned = 1;
    modified = 1;
}

HostString::HostString(const HostString& other) : HostString() {
    // The flag is taken over even when the text turns out empty or its copy fails.
    modified = other.modified;
    size_t n = cappedLength(other.data);
    if (n == 0) return;
    char* buffer = copyOf(other.data, n);
    if (buffer == nullptr) return;
    data = buffer;
    owned = 1;
}

HostString& HostString::operator=(const char* text) {
    size_t n = cappedLength(text);
    if (n == 0) {
        // Assigning empty text to an already empty string leaves its modified flag as it was.
        if (!empty()) clear(1);
        return *this;
    }
    // Copy before releasing: the text may lie inside this string's own buffer.
    adopt(copyOf(text, n), 1);
    return *this;
}

HostString& HostString::operator=(const HostString& other) {
    if (this == &other) return *this;
    return *this = other.data;
}

HostString& HostString::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vformat(format, args);
    va_end(args);
    return *this;
}

HostString& HostString::vformat(const char* format, va_list args) {
    if (format == nullptr) {
        clear(0);
        return *this;
    }
    va_list count;
    // Measuring uses up a va_list, so it works on a copy and args stays fresh for formatInto.
    va_copy(count, args);
    int n = _vscprintf(format, count);
    va_end(count);
    if (n < 0 || static_cast<size_t>(n) > hostStringMaxLength) {
        clear(0);
        return *this;
    }
    size_t size = static_cast<size_t>(n) + 1;
    char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size));
    if (buffer == nullptr) {
        countHeapFailure();
        clear(0);
        return *this;
    }
    memset(buffer, 0, size);
    // The old text is still in place here, so an argument may be this string's own text.
    formatInto(buffer, size, format, args);
    adopt(buffer, 1);
    return *this;
}

HostString& HostString::append(const char* text) {
    size_t a = cappedLength(text);
    if (a == 0) return *this;
    size_t c = cappedLength(data);
    // c never exceeds the cap, so the subtraction cannot wrap. With a cap of 10, c = 8 and a = 5,
    // add is 2.
    size_t add = a < hostStringMaxLength - c ? a : hostStringMaxLength - c;
    char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, c + add + 1));
    if (buffer == nullptr) {
        countHeapFailure();
        modified = 1;
        return *this;
    }
    memset(buffer, 0, c + add + 1);
    if (c > 0) memcpy(buffer, data, c);
    memcpy(buffer + c, text, add);
    adopt(buffer, 1);
    return *this;
}

HostString operator+(const HostString& left, const HostString& right) {
    HostString result(left);
    result.append(right);
    return result;
}

HostString operator+(const HostString& left, const char* right) {
    HostString result(left);
    result.append(right);
    return result;
}

int compareHostStrings(const HostString& left, const HostString& right) { return strcmp(left.chars(), right.chars()); }
