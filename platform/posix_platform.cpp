// posix_platform.cpp: the Windows file, heap and runtime calls over POSIX, for the native build.
#include "platform.h"
#include "platform_counters.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PlatformCounters& platformCounters() {
    static PlatformCounters counters;
    return counters;
}

void trackHeapBlock(void* block, bool taken) {
    PlatformCounters& counters = platformCounters();
    if (!counters.tracksHeapBytes || block == nullptr) return;
    int64_t bytes = static_cast<int64_t>(malloc_usable_size(block));
    counters.heapBytes += taken ? bytes : -bytes;
    if (counters.heapBytes > counters.peakHeapBytes) counters.peakHeapBytes = counters.heapBytes;
}

// A handle is the descriptor plus one, so that neither 0 nor -1 is a valid handle.
static HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

static int fdOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD, HANDLE) {
    platformCounters().fileOpens++;
    if (name == nullptr || name[0] == '\0') return INVALID_HANDLE_VALUE;
    bool reads = (access & GENERIC_READ) != 0;
    bool writes = (access & (GENERIC_WRITE | FILE_APPEND_DATA)) != 0;
    int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    if ((access & FILE_APPEND_DATA) != 0 && (access & GENERIC_WRITE) == 0) flags |= O_APPEND;
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING: break;
    default: return INVALID_HANDLE_VALUE;
    }
    int fd = open(name, flags | O_CLOEXEC, 0644);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    bool regular = S_ISREG(info.st_mode);
    // Only readers that let others read can share a file with each other; any other pair that
    // meets here conflicts on Windows, except a few writers that share writing, which we refuse.
    // Devices such as /dev/null are shared by every process and take no lock.
    int lock = !writes && (shareMode & FILE_SHARE_READ) != 0 ? LOCK_SH : LOCK_EX;
    if (regular && flock(fd, lock | LOCK_NB) != 0) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // Truncate only under the lock, so a refused opener never empties another's file.
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && regular && ftruncate(fd, 0) != 0) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    platformCounters().openHandles++;
    return handleOf(fd);
}

BOOL WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written, void*) {
    if (written != nullptr) *written = 0;
    int fd = fdOf(file);
    if (fd < 0) return 0;
    const char* next = static_cast<const char*>(bytes);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = write(fd, next + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) *written = done;
    return done == count ? 1 : 0;
}

BOOL ReadFile(HANDLE file, void* bytes, DWORD count, DWORD* read, void*) {
    if (read != nullptr) *read = 0;
    int fd = fdOf(file);
    if (fd < 0) return 0;
    char* next = static_cast<char*>(bytes);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, next + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (read != nullptr) *read = done;
            return 0;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read != nullptr) *read = done;
    return 1;
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
    struct stat info;
    int fd = fdOf(file);
    if (fd < 0 || fstat(fd, &info) != 0) return INVALID_FILE_SIZE;
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (high != nullptr) *high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL CloseHandle(HANDLE handle) {
    int fd = fdOf(handle);
    if (fd < 0) return 0;
    if (close(fd) != 0) return 0;
    platformCounters().openHandles--;
    return 1;
}

HANDLE GetProcessHeap() {
    static char heap;
    return &heap;
}

void* HeapAlloc(HANDLE, DWORD flags, size_t bytes) {
    PlatformCounters& counters = platformCounters();
    if (++counters.heapAllocs == counters.failHeapAllocAt) return nullptr;
    size_t n = bytes == 0 ? 1 : bytes;
    void* block = (flags & HEAP_ZERO_MEMORY) != 0 ? calloc(1, n) : malloc(n);
    trackHeapBlock(block, true);
    return block;
}

BOOL HeapFree(HANDLE, DWORD, void* block) {
    if (block != nullptr) {
        platformCounters().heapFrees++;
        trackHeapBlock(block, false);
    }
    free(block);
    return 1;
}

int _vscprintf(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The copy is initialised by va_copy; the analyser does not follow a va_list parameter.
    int n = vsnprintf(nullptr, 0, format, copy);  // NOLINT(clang-analyzer-valist.Uninitialized)
    va_end(copy);
    return n;
}

char* _strdup(const char* text) { return text == nullptr ? nullptr : strdup(text); }
