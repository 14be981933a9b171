// write_text.h: bytes written to one of the study's files, one write call per line or row.
#pragma once

#include "host_string.h"
#include "platform.h"

#include <cstring>

// All size bytes, false when the file took fewer (a failed or cut write). One write call for
// every text a HostString can hold; only larger ones take more.
inline bool writeBytes(HANDLE file, const char* bytes, size_t size) {
    while (size > 0) {
        DWORD part = static_cast<DWORD>(size < hostStringLengthCap ? size : hostStringLengthCap);
        DWORD written = 0;
        if (!WriteFile(file, bytes, part, &written, nullptr) || written != part) return false;
        bytes += part;
        size -= part;
    }
    return true;
}

// Writes the text's bytes, without a terminating zero. The result is not looked at: a lost line
// of the log file is never reported.
inline void writeText(HANDLE file, const HostString& text) { writeBytes(file, text.chars(), strlen(text.chars())); }
