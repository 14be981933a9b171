// notes_reader.cpp: notes_reader, another program that reads the notes file again and again, as
// an importer would, while exports replace it:
//   notes_reader NOTES ROWS PAUSE_MS READY STOP
// It creates the file READY once it reads, then opens NOTES sharing reading only, reads it whole,
// closes it and pauses PAUSE_MS, until a file STOP appears. Every read must find a whole notes
// file of ROWS rows; anything else is a partial read. It prints one line,
//   reads R whole W partial P refused F
// (F: opens refused, the file held or still missing), and exits 0 when no read was partial, 1
// otherwise, 2 for a bad command line.
#include "file_handle.h"
#include "notes_file_reader.h"
#include "platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string readWhole(HANDLE file) {
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    return bytes;
}

bool exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: notes_reader NOTES ROWS PAUSE_MS READY STOP\n");
        return 2;
    }
    const char* notes = argv[1];
    size_t rows = strtoul(argv[2], nullptr, 10);
    DWORD pause = static_cast<DWORD>(strtoul(argv[3], nullptr, 10));
    const char* stop = argv[5];
    FileHandle ready(CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ready.close();

    unsigned long long reads = 0, whole = 0, partial = 0, refused = 0;
    while (!exists(stop)) {
        FileHandle file(
            CreateFileA(notes, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            std::string bytes = readWhole(file.handle);
            file.close();
            ++reads;
            std::string fault;
            std::optional<std::vector<CsvRecord>> records = readNotesFile(bytes, fault);
            if (records && records->size() == rows) {
                ++whole;
            } else {
                ++partial;
                fprintf(stderr, "partial read of %zu bytes: %s\n", bytes.size(),
                        records ? "rows missing" : fault.c_str());
            }
        } else {
            ++refused;
        }
        Sleep(pause);
    }
    printf("reads %llu whole %llu partial %llu refused %llu\n", reads, whole, partial, refused);
    return partial == 0 ? 0 : 1;
}
