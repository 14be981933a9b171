// platform.h: the Windows file, heap and runtime calls that the code makes, under their Windows
// names. On Windows they are the real ones; elsewhere our own small POSIX implementation.
#pragma once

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
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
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

// One process heap, shared by every module of the process (the C heap underneath).
HANDLE GetProcessHeap();
void* HeapAlloc(HANDLE heap, DWORD flags, size_t bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);

// The length of the formatted text, without writing it; negative on a format error.
int _vscprintf(const char* format, va_list args);
// A copy of the text from the C heap, released with free; NULL when none can be had.
char* _strdup(const char* text);

#endif

// Prints into a buffer of size bytes by the same printf rules as _vscprintf counts them (the
// runtime library's own on Windows), so a text counted first always fits its buffer.
inline int formatInto(char* buffer, size_t size, const char* format, va_list args) {
#ifdef _WIN32
    return _vsnprintf(buffer, size, format, args);
#else
    return vsnprintf(buffer, size, format, args);
#endif
}
