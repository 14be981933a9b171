// file_replacement.h: FileReplacement, a file rewritten whole: the new bytes go into a temporary
// file beside it, which is moved over it only once complete, so that a reader of the file finds
// its former bytes or all of the new ones, never a part.
#pragma once

#include "file_handle.h"
#include "host_string.h"

// How a replacement began.
enum class ReplacementStart {
    Open,     // the temporary file is open for the new bytes
    Refused,  // the file cannot be written (held by another program, read-only, a folder that is
              // missing or takes no file): nothing was created or changed
    Failed,   // the file could be written, but no temporary file could be made beside it
};

// One rewrite of one file. Until it is finished, the file itself keeps its former bytes; an
// unfinished replacement removes its temporary file when it ends, on every path.
struct FileReplacement {
    FileHandle target;         // the file itself while it exists, held unshared until the move
    HostString temporaryName;  // the file's name and ".tmp": in its folder, on its volume
    FileHandle temporary;      // where the new bytes are written
    bool temporaryMade = false;

    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();
};

// Tests the file named and opens the temporary file beside it, which replaces one left behind.
ReplacementStart beginReplacement(FileReplacement& replacement, const char* name);
// Closes the temporary file and moves it over the file. True when the file now holds the new
// bytes; otherwise the temporary file is removed and the file keeps its former bytes.
bool finishReplacement(FileReplacement& replacement, const char* name);
// Leaves the file as it was and removes the temporary file.
void abandonReplacement(FileReplacement& replacement);
