// file_size_limit.cpp: the file size limit, set and given back.
#include "file_size_limit.h"

#ifndef _WIN32

#include <csignal>

// Ignores SIGXFSZ before the limit drops and restores the handler only after the limit is back, so
// no write meets the limit while the signal could end the process.
FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    if (getrlimit(RLIMIT_FSIZE, &previous) != 0) return;
    rlimit limit = previous;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    inForce = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (inForce) setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
}

#endif
