// file_replacement.h: FileReplacement, a file rewritten whole: the new bytes go into a temporary
// file beside it, which is moved over it only once complete, so that a reader of the file finds
// its former bytes or all of the new ones, never a part. A device, and a name beside which no
// temporary name fits, are written directly instead, as a file created anew.
#pragma once

#include "file_handle.h"
#include "host_string.h"

// How a replacement began.
enum class ReplacementStart {
    Open,     // `output` is open for the new bytes
    Refused,  // the file could not have been created either (held by another program, read-only,
              // a folder, a folder that is missing or takes no file): nothing was created or changed
    Failed,   // the file could be written, but no temporary file could be made beside it
};

// One rewrite of one file. Until it is finished, the file itself keeps its former bytes; an
// unfinished replacement removes its temporary file when it ends, on every path.
struct FileReplacement {
    FileHandle target;         // the file itself while it exists, held unshared until the move
    HostString temporaryName;  // in the file's folder, on its volume; empty when written directly
    FileHandle output;         // where the new bytes go: the temporary file, or the file itself
    bool temporaryMade = false;
    DWORD waited = 0;  // milliseconds paused for another program that held the file for a moment

    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();
};

// A program that holds the file for a moment (a reader of it) is waited for, at most 100 ms in one
// replacement.
//
// Tests the file named and opens the temporary file beside it, which replaces one left behind:
// "<name>.tmp", or, where that name is too long, the name with its last nine characters replaced
// by '~' and eight hexadecimal digits of a hash of the name, which fits wherever the name fits.
ReplacementStart beginReplacement(FileReplacement& replacement, const char* name);
// Closes the output and moves the temporary file over the file. True when the file now holds
// every new byte; otherwise the temporary file is removed and the file keeps its former bytes.
bool finishReplacement(FileReplacement& replacement, const char* name);
// Leaves the file as it was and removes the temporary file.
void abandonReplacement(FileReplacement& replacement);
