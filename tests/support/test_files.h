// test_files.h: an empty directory of a test's own, and whole-file reads and writes in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A fresh directory under the system's temporary one, the current directory while it lives, and
// removed with everything in it afterwards: the study writes its files into the current directory.
struct TemporaryDirectory {
    std::filesystem::path previous;
    std::filesystem::path path;

    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

// The file's bytes; no value when it cannot be read.
std::optional<std::string> readFile(const std::string& name);
// Replaces the file's content by the bytes.
void writeFile(const std::string& name, const std::string& bytes);
