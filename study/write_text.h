// write_text.h: one text written to a file with one write, as every line of the study's files is.
#pragma once

#include "host_string.h"
#include "platform.h"

#include <cstring>

// Writes the text's bytes, without a terminating zero, with one WriteFile. Neither the result nor
// the count written is looked at: a lost line is never reported.
inline void writeText(HANDLE file, const HostString& text) {
    DWORD written = 0;
    WriteFile(file, text.chars(), static_cast<DWORD>(strlen(text.chars())), &written, nullptr);
}
