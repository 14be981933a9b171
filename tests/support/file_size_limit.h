// file_size_limit.h: a full disk that a test can make without privileges: the largest size any
// file of the process may grow to, for as long as a FileSizeLimit lives. Native builds only: a
// Windows program cannot set it, so under Wine the limit is set for a whole program by the script
// that starts it (tests/reliability/run-limited).
#pragma once

#ifndef _WIN32

#include <sys/resource.h>

#include <cstdint>

// Lowers the soft RLIMIT_FSIZE to the bytes given and ignores SIGXFSZ meanwhile, so that a write
// past the limit fails or falls short instead of ending the process; both come back afterwards.
struct FileSizeLimit {
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
    bool inForce = false;  // whether the limit could be set

    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

#endif
