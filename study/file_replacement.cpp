// file_replacement.cpp: the test of the file, the temporary file beside it and the move, or the
// direct write where no temporary file can serve.
#include "file_replacement.h"

#include <cstdint>
#include <cstring>

FileReplacement::~FileReplacement() { abandonReplacement(*this); }

namespace {

// The pauses of one replacement add up to this many milliseconds at most: the longest the chart's
// thread waits for another program that holds the file for a moment.
constexpr DWORD waitLimit = 100;

// Runs the step (true when it succeeded) and, while it fails because another program holds a
// file for a moment (a sharing violation, or the step's own code for it), runs it again after
// pauses of 1, 2, 4, ... ms, for as long as the replacement's pauses stay within waitLimit.
// GetLastError tells the last failure after it.
template <typename Step>
bool tryWhileHeld(FileReplacement& replacement, Step step, DWORD heldError = ERROR_SHARING_VIOLATION) {
    for (DWORD pause = 1;; pause *= 2) {
        if (step()) return true;
        DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != heldError) || replacement.waited == waitLimit) return false;
        if (pause > waitLimit - replacement.waited) pause = waitLimit - replacement.waited;
        Sleep(pause);
        replacement.waited += pause;
    }
}

// '~' and eight hexadecimal digits: the end of a temporary name where "<name>.tmp" is too long.
constexpr size_t hashedEndLength = 9;

// FNV-1a over the name's bytes: two files of one folder get two temporary names.
uint32_t nameHash(const char* name) {
    uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    return hash;
}

enum class TemporaryName { Chosen, NoneFits, NoMemory };

// "<name>.tmp" where it fits, else a name as long as the file's own, so that it fits wherever
// that one does, whose end no trader gives a file. A last part shorter than that end takes no
// such name: then none fits.
TemporaryName chooseTemporaryName(HostString& temporaryName, const char* name) {
    size_t length = strlen(name);
    size_t lastPart = 0;
    while (lastPart < length && !isNameSeparator(name[length - lastPart - 1])) ++lastPart;
    if (lastPart + 4 <= longestNamePart && length + 4 <= longestFileName) {
        temporaryName.format("%s.tmp", name);
    } else if (lastPart >= hashedEndLength) {
        temporaryName.format("%.*s~%08x", static_cast<int>(length - hashedEndLength), name,
                             static_cast<unsigned>(nameHash(name)));
    } else {
        return TemporaryName::NoneFits;
    }
    // A text that gets no buffer is empty here, never the file's own name.
    return temporaryName.empty() ? TemporaryName::NoMemory : TemporaryName::Chosen;
}

// Opens the file as a writer that creates it would, unshared. A reader that holds it for a moment
// refuses it with a sharing violation.
bool openUnshared(FileReplacement& replacement, FileHandle& handle, const char* name, DWORD disposition) {
    return tryWhileHeld(replacement, [&] {
        handle.handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle.valid();
    });
}

// The new bytes go into the file itself, created anew (or emptied) as a writer without a
// temporary file creates it. What a failure leaves in it cannot be the former bytes.
ReplacementStart writeDirectly(FileReplacement& replacement, const char* name) {
    replacement.target.close();
    return openUnshared(replacement, replacement.output, name, CREATE_ALWAYS) ? ReplacementStart::Open
                                                                              : ReplacementStart::Refused;
}

// A reader that opened the file after the replacement let go of it refuses the move: Windows
// says so with a sharing violation, Wine with access denied.
bool moveOver(FileReplacement& replacement, const char* name) {
    return tryWhileHeld(
        replacement,
        [&] {
            return MoveFileExA(replacement.temporaryName.chars(), name,
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        },
        ERROR_ACCESS_DENIED);
}

}  // namespace

ReplacementStart beginReplacement(FileReplacement& replacement, const char* name) {
    if (name == nullptr || name[0] == '\0') return ReplacementStart::Refused;
    // The file is tested as a writer that creates it would open it, unshared for writing, but
    // with OPEN_EXISTING, which neither creates a missing file nor empties one that exists. A
    // file that exists and refuses that writer (another program holds it longer than a moment,
    // it is read-only or a folder) refuses the whole rewrite before anything is written. A missing file, or a missing
    // folder, is told apart by the error code: the folder is then tested by the temporary file.
    bool exists = openUnshared(replacement, replacement.target, name, OPEN_EXISTING);
    if (!exists) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return ReplacementStart::Refused;
    }
    // A device (NUL, CON, a serial port; /dev/null) lies in no folder and cannot be moved over.
    if (exists && GetFileType(replacement.target.handle) != FILE_TYPE_DISK) return writeDirectly(replacement, name);
    switch (chooseTemporaryName(replacement.temporaryName, name)) {
    case TemporaryName::NoneFits: return writeDirectly(replacement, name);
    case TemporaryName::NoMemory: return ReplacementStart::Failed;
    case TemporaryName::Chosen: break;
    }
    replacement.output.handle = CreateFileA(replacement.temporaryName.chars(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (replacement.output.valid()) {
        replacement.temporaryMade = true;
        return ReplacementStart::Open;
    }
    // Where neither the file nor anything of the temporary name stands, the folder is missing or
    // takes no new file, so the file could not have been created either. Otherwise the temporary
    // name is taken (held by another program, read-only, a folder).
    if (!exists && GetFileAttributesA(replacement.temporaryName.chars()) == INVALID_FILE_ATTRIBUTES)
        return ReplacementStart::Refused;
    return ReplacementStart::Failed;
}

bool finishReplacement(FileReplacement& replacement, const char* name) {
    bool closed = replacement.output.close();
    if (!replacement.temporaryMade) return closed;  // written directly
    replacement.target.close();                     // the move needs the file free
    if (closed && moveOver(replacement, name)) {
        replacement.temporaryMade = false;
        return true;
    }
    abandonReplacement(replacement);
    return false;
}

void abandonReplacement(FileReplacement& replacement) {
    replacement.output.close();
    replacement.target.close();
    if (replacement.temporaryMade) DeleteFileA(replacement.temporaryName.chars());
    replacement.temporaryMade = false;
}
