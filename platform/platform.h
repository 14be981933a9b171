// platform.h: the Windows file, heap and runtime calls that the code makes, under their Windows
// names. On Windows they are the real ones (counted in the test programs: counted_calls.h);
// elsewhere our own small POSIX implementation, which always counts them.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <stdio.h>
#include <string.h>
#include <windows.h>
#ifdef TAVIMOR_COUNTED_CALLS
#include "counted_calls.h"
#endif

#else

typedef void* HANDLE;
typedef uint32_t DWORD;
typedef int BOOL;

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFFu)

// Access rights.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_APPEND_DATA 0x00000004u
// Share modes: 0 admits no second opener while the handle is open.
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
// Creation dispositions.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
// File attributes, as GetFileAttributesA gives them.
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFFu)  // nothing of that name
// What GetFileType tells a handle's file to be.
#define FILE_TYPE_UNKNOWN 0u
#define FILE_TYPE_DISK 1u  // a file on a disk
#define FILE_TYPE_CHAR 2u  // a character device, such as NUL or /dev/null
#define FILE_TYPE_PIPE 3u
// MoveFileExA flags.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u
// The error codes that GetLastError gives after a failed call of this layer.
#define ERROR_FILE_NOT_FOUND 2u      // no such file in a folder that exists
#define ERROR_PATH_NOT_FOUND 3u      // the folder is missing, or the name is empty
#define ERROR_ACCESS_DENIED 5u       // not permitted, or a directory where a file is wanted
#define ERROR_NOT_SAME_DEVICE 17u    // a move between two file systems
#define ERROR_GEN_FAILURE 31u        // any other failure
#define ERROR_SHARING_VIOLATION 32u  // another handle's share mode refuses this one
#define ERROR_FILE_EXISTS 80u        // CREATE_NEW on a file that exists
#define ERROR_INVALID_PARAMETER 87u  // a creation disposition this layer does not know
#define ERROR_DISK_FULL 112u         // the disk, or the process's file size limit, is full
#define ERROR_ALREADY_EXISTS 183u    // a move without MOVEFILE_REPLACE_EXISTING onto a file
// Heap flags.
#define HEAP_ZERO_MEMORY 0x00000008u

// Opens or creates a file. A reader whose share mode admits readers takes a shared lock on the
// open file, every other opener an exclusive one, so a second opener anywhere in the process (or
// another process) that Windows would refuse is refused with INVALID_HANDLE_VALUE. CREATE_ALWAYS
// empties the file only once the lock is held. A directory is never opened; a device is opened
// without a lock.
HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
// Writes all bytes or fails (FALSE); *written, when given, receives what reached the file.
BOOL WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written, void* overlapped);
BOOL ReadFile(HANDLE file, void* bytes, DWORD count, DWORD* read, void* overlapped);
// The low 32 bits of the size; the high ones into *high when given. INVALID_FILE_SIZE on error.
DWORD GetFileSize(HANDLE file, DWORD* high);
BOOL CloseHandle(HANDLE handle);
// Renames a file within its file system; with MOVEFILE_REPLACE_EXISTING over a file of that
// name, which then holds the moved file's bytes as one step. As on Windows, a file that another
// handle holds open, on either side, and a target that is no regular file refuse the move, and
// so does another file system (no copy is made, so MOVEFILE_WRITE_THROUGH has nothing to flush).
BOOL MoveFileExA(const char* existing, const char* newName, DWORD flags);
// Removes a file; refused while another handle holds it open, and for anything but a file.
BOOL DeleteFileA(const char* name);
// FILE_ATTRIBUTE_DIRECTORY for a folder; for a file FILE_ATTRIBUTE_READONLY when its owner may not
// write it, else FILE_ATTRIBUTE_NORMAL; INVALID_FILE_ATTRIBUTES when nothing has that name. Open
// handles, whatever their share mode, do not change the answer.
DWORD GetFileAttributesA(const char* name);
// FILE_TYPE_DISK for a regular file (and a block device), FILE_TYPE_CHAR for a character device,
// FILE_TYPE_PIPE for a pipe or socket, FILE_TYPE_UNKNOWN for anything else or no open handle.
DWORD GetFileType(HANDLE file);
// Suspends the calling thread for at least that many milliseconds.
void Sleep(DWORD milliseconds);
// The error code of this thread's last failed call of this layer (codes above); a call that
// succeeds may leave it as it was.
DWORD GetLastError();

// One process heap, shared by every module of the process (the C heap underneath).
HANDLE GetProcessHeap();
void* HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);

// The length of the formatted text, without writing it; negative on a format error.
int _vscprintf(const char* format, va_list args);

#endif

// The longest name the file calls take, in bytes: the ANSI calls of Windows take MAX_PATH
// characters; POSIX takes PATH_MAX bytes with the terminating zero. Every part of a name between
// separators takes at most 255, on every file system the study writes to.
#ifdef _WIN32
constexpr size_t longestFileName = MAX_PATH;
inline bool isNameSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
#else
constexpr size_t longestFileName = PATH_MAX - 1;
inline bool isNameSeparator(char c) { return c == '/'; }
#endif
constexpr size_t longestNamePart = 255;

// Prints into a buffer of size bytes by the same printf rules as _vscprintf counts them (the
// runtime library's own on Windows), so a text counted first always fits its buffer.
inline int formatInto(char* buffer, size_t size, const char* format, va_list args) {
#ifdef _WIN32
    return _vsnprintf(buffer, size, format, args);
#else
    return vsnprintf(buffer, size, format, args);
#endif
}
