// config_reader.cpp: processStudy and the line reader it cuts a config file with.
#include "config_reader.h"

#include "comma_numbers.h"
#include "config_file.h"
#include "file_handle.h"
#include "heap_failures.h"
#include "input_levels.h"
#include "log_file.h"
#include "whole_number.h"

#include <algorithm>
#include <cstring>

namespace {

// A process-heap buffer, released on every path. One the heap cannot give is counted as a soft
// failure: the levels of that file are lost to the export.
struct HeapBuffer {
    char* bytes;
    explicit HeapBuffer(DWORD size) : bytes(static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size))) {
        if (bytes == nullptr) countHeapFailure();
    }
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;
    ~HeapBuffer() {
        if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
    }
};

constexpr DWORD largestReadableSize = 0x7fffffffu;

}  // namespace

int32_t readLines(char* buffer, int32_t length, std::vector<std::string_view>& lines, int32_t keptLines) {
    char* const end = buffer + length;
    char* start = buffer;
    int32_t kept = 0;
    for (; kept < keptLines; ++kept) {
        char* cr = static_cast<char*>(memchr(start, '\r', static_cast<size_t>(end - start)));
        if (cr == nullptr) break;
        lines.emplace_back(start, static_cast<size_t>(cr - start));
        *cr = '\0';
        start = cr + 1;
        if (start < end && *start == '\n') ++start;
    }
    // Every further CR ends one more line.
    return kept +
           static_cast<int32_t>(std::count(static_cast<const char*>(start), static_cast<const char*>(end), '\r'));
}

void processStudy(int32_t position, const SettingInputs& inputs, LevelStore& store, StudyInterface* record,
                  HANDLE log) {
    logLine(record, log, "processStudy:idx=%i", position);
    HostString name = configFileNameAt(position, record);
    logLine(record, log, "processStudy2:filename=%s", name.chars());
    FileHandle file(CreateFileA(name.chars(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) {
        logLine(record, log, "processStudy:INVALID_HANDLE_VALUE");
        return;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(file.handle, &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > largestReadableSize) {
        // Unknown, or too large for one read into one buffer: nothing is read.
        logLine(record, log, "processStudy:length unreadable or 2 GiB or more");
        return;
    }
    if (size == 0) {
        logLine(record, log, "processStudy:length=0");
        return;
    }
    HeapBuffer buffer(size);
    if (buffer.bytes == nullptr) {
        // The other instance's levels are lost; HeapBuffer counted the failure, so the export
        // does not pass for whole.
        logLine(record, log, "processStudy:no memory for length=%u", static_cast<unsigned>(size));
        return;
    }
    DWORD delivered = 0;
    ReadFile(file.handle, buffer.bytes, size, &delivered, nullptr);
    std::vector<std::string_view> lines;
    lines.reserve(configLineLimit);
    int32_t lineCount = readLines(buffer.bytes, static_cast<int32_t>(delivered), lines, configLineLimit);
    logLine(record, log, "read Lines size:%i", lineCount);
    SubgraphValues values;
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < lines.size(); i += 3) {
        numbers.clear();
        logLine(record, log, "processStudy loop i:%i", static_cast<int32_t>(i));
        if (i + 2 >= lines.size()) {
            // A last group of one or two lines is no record.
            logLine(record, log, "error parsing file");
            break;
        }
        HostString note;
        note.format("%s", lines[i].data());
        int32_t color = readWholeNumber(lines[i + 1].data());
        splitToIntByComma(lines[i + 2].data(), numbers);
        logLine(record, log, "splitToIntByComma size:%i", static_cast<int32_t>(numbers.size()));
        if (numbers.size() != 3) {
            logLine(record, log, "error parsing file");
            continue;
        }
        logLine(record, log, "processStudy:%i,%i,%i text=%s,color=%i", numbers[0], numbers[1], numbers[2], note.chars(),
                color);
        SubgraphRef request{numbers[0], numbers[1], numbers[2]};
        record->fetchSubgraphValues(&request, &values);
        if (values.size < 1) continue;
        float price = subgraphPrice(request, values, record);
        updateLevels(store, price, note, color, inputs, record, log);
    }
    if (lineCount > configLineLimit) logLine(record, log, "processStudy:records past %i ignored", configRecordLimit);
}
