// file_replacement.cpp: the test of the file, the temporary file beside it and the move.
#include "file_replacement.h"

FileReplacement::~FileReplacement() { abandonReplacement(*this); }

ReplacementStart beginReplacement(FileReplacement& replacement, const char* name) {
    if (name == nullptr || name[0] == '\0') return ReplacementStart::Refused;
    // The file is tested as a writer that creates it would open it, unshared for writing, but
    // with OPEN_EXISTING, which neither creates a missing file nor empties one that exists. A
    // file that exists and refuses that writer (another program holds it, it is read-only or a
    // folder) refuses the whole rewrite before anything is written. A missing file, or a missing
    // folder, is told apart by the error code: the folder is then tested by the temporary file.
    replacement.target.handle =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool exists = replacement.target.valid();
    if (!exists) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return ReplacementStart::Refused;
    }
    // A text that gets no buffer is empty here, never the file's own name.
    replacement.temporaryName.format("%s.tmp", name);
    if (replacement.temporaryName.empty()) return ReplacementStart::Failed;
    replacement.temporary.handle = CreateFileA(replacement.temporaryName.chars(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (replacement.temporary.valid()) {
        replacement.temporaryMade = true;
        return ReplacementStart::Open;
    }
    // A folder that takes no temporary file would have taken no new file of that name either,
    // unless the temporary file is only held by another program.
    if (!exists && GetLastError() != ERROR_SHARING_VIOLATION) return ReplacementStart::Refused;
    return ReplacementStart::Failed;
}

bool finishReplacement(FileReplacement& replacement, const char* name) {
    bool closed = replacement.temporary.close();
    replacement.target.close();  // the move needs the file free
    if (closed &&
        MoveFileExA(replacement.temporaryName.chars(), name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
        replacement.temporaryMade = false;
        return true;
    }
    abandonReplacement(replacement);
    return false;
}

void abandonReplacement(FileReplacement& replacement) {
    replacement.temporary.close();
    replacement.target.close();
    if (replacement.temporaryMade) DeleteFileA(replacement.temporaryName.chars());
    replacement.temporaryMade = false;
}
