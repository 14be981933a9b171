// test_files.cpp: the tests' temporary directories and whole-file reads and writes.
#include "test_files.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() : previous(fs::current_path()) {
    std::random_device random;
    do {
        path = fs::temp_directory_path() /
               ("tavimor-" + std::to_string(random()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007));
    } while (!fs::create_directory(path));
    fs::current_path(path);
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(path, ignored);
}

std::optional<std::string> readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    // The whole buffer at once: files of many megabytes are read too, in unoptimised builds.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}
