// posix_platform.cpp: the Windows file, heap and runtime calls over POSIX, for the native build.
#include "platform.h"
#include "platform_counters.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

void trackHeapBlock(void* block, bool taken) {
    PlatformCounters& counters = platformCounters();
    if (!counters.tracksHeapBytes || block == nullptr) return;
    int64_t bytes = static_cast<int64_t>(malloc_usable_size(block));
    counters.heapBytes += taken ? bytes : -bytes;
    if (counters.heapBytes > counters.peakHeapBytes) counters.peakHeapBytes = counters.heapBytes;
}

namespace {

// Per thread, as on Windows; initial-exec for the reason heap_failures.cpp gives.
thread_local DWORD lastError __attribute__((tls_model("initial-exec"))) = 0;

BOOL failWith(DWORD code) {
    lastError = code;
    return 0;
}

// Whether the folder part of the name (the current folder for a bare name) is a folder.
bool folderExists(const char* name) {
    const char* slash = strrchr(name, '/');
    if (slash == nullptr) return true;
    char folder[PATH_MAX];
    size_t n = slash == name ? 1 : static_cast<size_t>(slash - name);
    if (n >= sizeof folder) return false;
    memcpy(folder, name, n);
    folder[n] = '\0';
    struct stat info;
    return stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

// The Windows code for what errno says of a call on the named file.
DWORD errorOf(int error, const char* name) {
    switch (error) {
    case ENOENT: return folderExists(name) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EFBIG: return ERROR_DISK_FULL;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    default: return ERROR_GEN_FAILURE;
    }
}

// Whether a handle of this layer, in any module or process, holds the file open: its lock
// refuses the exclusive one that a mover or deleter on Windows would conflict with.
bool heldElsewhere(const char* name) {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

}  // namespace

// A handle is the descriptor plus one, so that neither 0 nor -1 is a valid handle.
static HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

static int fdOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void*, DWORD disposition, DWORD, HANDLE) {
    countFileOpen();
    if (name == nullptr || name[0] == '\0') {
        failWith(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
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
    default: failWith(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    int fd = open(name, flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        failWith(errorOf(errno, name));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        failWith(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    bool regular = S_ISREG(info.st_mode);
    // Only readers that let others read can share a file with each other; any other pair that
    // meets here conflicts on Windows, except a few writers that share writing, which we refuse.
    // Devices such as /dev/null are shared by every process and take no lock.
    int lock = !writes && (shareMode & FILE_SHARE_READ) != 0 ? LOCK_SH : LOCK_EX;
    if (regular && flock(fd, lock | LOCK_NB) != 0) {
        close(fd);
        failWith(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // Truncate only under the lock, so a refused opener never empties another's file.
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && regular && ftruncate(fd, 0) != 0) {
        failWith(errorOf(errno, name));
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    countHandleOpened();
    return handleOf(fd);
}

BOOL WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written, void*) {
    if (written != nullptr) *written = 0;
    int fd = fdOf(file);
    if (fd < 0) return failWith(ERROR_GEN_FAILURE);
    const char* next = static_cast<const char*>(bytes);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = write(fd, next + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failWith(errno == ENOSPC || errno == EFBIG ? ERROR_DISK_FULL : ERROR_GEN_FAILURE);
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
    if (fd < 0) return failWith(ERROR_GEN_FAILURE);
    // The descriptor is gone whatever close answers; an error means bytes may not have landed.
    int closed = close(fd);
    countHandleClosed();
    return closed == 0 ? 1 : failWith(ERROR_GEN_FAILURE);
}

BOOL MoveFileExA(const char* existing, const char* newName, DWORD flags) {
    if (existing == nullptr || newName == nullptr || existing[0] == '\0' || newName[0] == '\0')
        return failWith(ERROR_PATH_NOT_FOUND);
    struct stat info;
    if (lstat(existing, &info) != 0) return failWith(errorOf(errno, existing));
    if (!S_ISREG(info.st_mode)) return failWith(ERROR_ACCESS_DENIED);
    if (heldElsewhere(existing)) return failWith(ERROR_SHARING_VIOLATION);
    if (stat(newName, &info) == 0) {
        if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return failWith(ERROR_ALREADY_EXISTS);
        // Windows replaces files only: never a folder or a device.
        if (!S_ISREG(info.st_mode)) return failWith(ERROR_ACCESS_DENIED);
        if (heldElsewhere(newName)) return failWith(ERROR_SHARING_VIOLATION);
    }
    if (rename(existing, newName) != 0) return failWith(errorOf(errno, newName));
    return 1;
}

BOOL DeleteFileA(const char* name) {
    if (name == nullptr || name[0] == '\0') return failWith(ERROR_PATH_NOT_FOUND);
    struct stat info;
    if (lstat(name, &info) != 0) return failWith(errorOf(errno, name));
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return failWith(ERROR_ACCESS_DENIED);
    if (heldElsewhere(name)) return failWith(ERROR_SHARING_VIOLATION);
    if (unlink(name) != 0) return failWith(errorOf(errno, name));
    return 1;
}

DWORD GetFileAttributesA(const char* name) {
    struct stat info;
    if (name == nullptr || name[0] == '\0') {
        failWith(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (stat(name, &info) != 0) {
        failWith(errorOf(errno, name));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return (info.st_mode & S_IWUSR) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

DWORD GetFileType(HANDLE file) {
    struct stat info;
    int fd = fdOf(file);
    if (fd < 0 || fstat(fd, &info) != 0) {
        failWith(ERROR_GEN_FAILURE);
        return FILE_TYPE_UNKNOWN;
    }
    if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return FILE_TYPE_DISK;
    if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_UNKNOWN;
}

void Sleep(DWORD milliseconds) {
    if (platformCounters().whileSleeping != nullptr) platformCounters().whileSleeping(milliseconds);
    timespec pause{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

DWORD GetLastError() { return lastError; }

HANDLE GetProcessHeap() {
    static char heap;
    return &heap;
}

void* HeapAlloc(HANDLE, DWORD flags, size_t bytes) {
    if (!countHeapAlloc()) return nullptr;
    size_t n = bytes == 0 ? 1 : bytes;
    void* block = (flags & HEAP_ZERO_MEMORY) != 0 ? calloc(1, n) : malloc(n);
    trackHeapBlock(block, true);
    return block;
}

BOOL HeapFree(HANDLE, DWORD, void* block) {
    countHeapFree(block);
    trackHeapBlock(block, false);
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
