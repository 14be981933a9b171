// config_reader.cpp: processStudy and the two readers it cuts a config file with.
#include "config_reader.h"

#include "config_file.h"
#include "file_handle.h"
#include "heap_failures.h"
#include "input_levels.h"
#include "log_file.h"
#include "study_inputs.h"
#include "whole_number.h"

#include <cstdlib>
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

// A _strdup copy, released with free; one that cannot be had is counted as a soft failure.
struct PrivateCopy {
    char* text;
    explicit PrivateCopy(const char* source) : text(_strdup(source)) {
        if (text == nullptr && source != nullptr) countHeapFailure();
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    ~PrivateCopy() { free(text); }
};

constexpr DWORD largestReadableSize = 0x7fffffffu;

}  // namespace

void readLines(const char* buffer, int32_t length, std::vector<std::string>& lines) {
    std::string current;
    for (int32_t at = 0; at < length; ++at) {
        if (buffer[at] != '\r') {
            current.push_back(buffer[at]);
            continue;
        }
        lines.push_back(current);
        current.clear();
        if (at + 1 < length && buffer[at + 1] == '\n') ++at;
    }
}

void splitToIntByComma(const char* text, std::vector<int32_t>& numbers) {
    PrivateCopy copy(text);
    if (copy.text == nullptr) return;
    for (char* piece = strtok(copy.text, ","); piece != nullptr; piece = strtok(nullptr, ","))
        numbers.push_back(readWholeNumber(piece));
}

void processStudy(int32_t position, LevelStore& store, StudyInterface* record, HANDLE log) {
    StudyInput& fill = record->inputs.elementAt(inputFillText);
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
        logLine(record, log, "processStudy:no memory for length=%u", static_cast<unsigned>(size));
        return;
    }
    DWORD delivered = 0;
    ReadFile(file.handle, buffer.bytes, size, &delivered, nullptr);
    std::vector<std::string> lines;
    readLines(buffer.bytes, static_cast<int32_t>(delivered), lines);
    logLine(record, log, "read Lines size:%i", static_cast<int32_t>(lines.size()));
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
        note.format("%s", lines[i].c_str());
        int32_t color = readWholeNumber(lines[i + 1].c_str());
        splitToIntByComma(lines[i + 2].c_str(), numbers);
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
        HostString fillText(fill.textValue());
        updateLevels(store, price, note, color, fillText, record, log);
    }
}
