// counted_calls.h: the Windows test programs' HeapAlloc, HeapFree, CreateFileA and CloseHandle:
// the system's own, counted by the rules of platform_counters.h as the native layer counts its
// calls. A test thus sees the blocks and handles that the code under test takes and gives back,
// not those that Wine and the runtime take for themselves, which come and go with their timing.
// platform.h includes it after <windows.h> when TAVIMOR_COUNTED_CALLS is set.
#pragma once

#include "platform_counters.h"

inline void* countedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    return countHeapAlloc() ? HeapAlloc(heap, flags, bytes) : nullptr;
}

inline BOOL countedHeapFree(HANDLE heap, DWORD flags, void* block) {
    countHeapFree(block);
    return HeapFree(heap, flags, block);
}

inline HANDLE countedCreateFileA(const char* name, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                                 DWORD disposition, DWORD flags, HANDLE templateFile) {
    countFileOpen();
    HANDLE file = CreateFileA(name, access, shareMode, security, disposition, flags, templateFile);
    if (file != INVALID_HANDLE_VALUE) countHandleOpened();
    return file;
}

// A handle that Windows refuses to close stays open, and counted.
inline BOOL countedCloseHandle(HANDLE handle) {
    BOOL closed = CloseHandle(handle);
    if (closed) countHandleClosed();
    return closed;
}

// From here on the code under test calls the counted ones by the system's names.
#define HeapAlloc countedHeapAlloc
#define HeapFree countedHeapFree
#define CreateFileA countedCreateFileA
#define CloseHandle countedCloseHandle
