// host_string.h: HostString, the heap-backed text type that crosses the host boundary.
//
// Heap contract. Every buffer a HostString owns lives on the process heap (GetProcessHeap), so
// either side of the boundary may release a buffer the other side allocated:
//  - a HostString the host fills for the study (results of formatPrice and studyNameById, the
//    texts of a UserDrawing) is destroyed by the study, which frees its buffer when `owned` is 1;
//  - a HostString of the host's record that the study assigns (display name, description, input
//    names) has its old buffer freed by that assignment; the new one is freed later by the host.
// Each side sets `owned` only for process-heap buffers. The field order is the host's layout:
// a callback that returns a HostString by value builds it in storage the study provides.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The longest text a HostString makes: longer sources are cut.
constexpr size_t hostStringLengthCap = 0x7ffffffe;
#ifdef TAVIMOR_SETTABLE_STRING_CAP
// Only in the host types built for the tests (host_settable_cap): a variable that a test lowers
// instead of allocating 2 GiB, and sets back to hostStringLengthCap.
extern size_t hostStringMaxLength;
#else
constexpr size_t hostStringMaxLength = hostStringLengthCap;
#endif

// This module's empty text: every clearing points `data` back at it.
extern char hostEmptyText[1];

// Releases a process-heap buffer; NULL is ignored.
void freeText(char* buffer);

// The length of the text that a copy of it keeps: cut at the cap; NULL reads as the empty text.
size_t cappedLength(const char* text);

struct HostString {
    char* data;        // the text, zero-terminated; emptyText when nothing is owned; NULL reads as ""
    int32_t owned;     // 1 when data is this string's process-heap buffer, to be freed by it
    int32_t modified;  // 1 once changed; kept by the rules of each operation, never read here
    char* emptyText;   // the constructing module's static empty text

    HostString() : data(hostEmptyText), owned(0), modified(0), emptyText(hostEmptyText) {}
    HostString(const char* text);
    HostString(const HostString& other);
    ~HostString() { release(); }

    HostString& operator=(const char* text);
    HostString& operator=(const HostString& other);

    // Replaces the text by a printf-style formatted one; a NULL format or a failure empties it.
    HostString& format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    HostString& vformat(const char* format, va_list args);
    HostString& append(const char* text);
    HostString& append(const HostString& other) { return append(other.chars()); }

    // The text for reading: never NULL.
    const char* chars() const { return data != nullptr ? data : ""; }
    bool empty() const { return data == nullptr || data[0] == '\0'; }

private:
    void release() {
        if (owned != 0 && data != nullptr) freeText(data);
    }
    void clear(int32_t modifiedAfter);
    void adopt(char* buffer, int32_t modifiedAfter);
};

// The host's x86-64 layout: the build stops when it drifts.
static_assert(std::is_standard_layout_v<HostString>);
static_assert(offsetof(HostString, data) == 0);
static_assert(offsetof(HostString, owned) == 8);
static_assert(offsetof(HostString, modified) == 12);
static_assert(offsetof(HostString, emptyText) == 16);
static_assert(sizeof(HostString) == 24);

HostString operator+(const HostString& left, const HostString& right);
HostString operator+(const HostString& left, const char* right);

// Byte order of the texts (strcmp over unsigned bytes), a NULL text read as "".
int compareHostStrings(const HostString& left, const HostString& right);
inline bool operator<(const HostString& left, const HostString& right) { return compareHostStrings(left, right) < 0; }
inline bool operator==(const HostString& left, const HostString& right) { return compareHostStrings(left, right) == 0; }
inline bool operator!=(const HostString& left, const HostString& right) { return !(left == right); }
