// file_handle.h: FileHandle, an owned Windows file handle that is closed on every path.
#pragma once

#include "platform.h"

struct FileHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;

    FileHandle() = default;
    explicit FileHandle(HANDLE opened) : handle(opened) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }

    bool valid() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    // Closes the handle when it is open; a failed open has nothing to close. False when the
    // system reports that the close failed, so that bytes written may not have landed.
    bool close() {
        bool closed = !valid() || CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }
};
