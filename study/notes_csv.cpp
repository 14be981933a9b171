// notes_csv.cpp: the bytes of the notes CSV file.
#include "notes_csv.h"

#include "log_file.h"
#include "write_text.h"

#include <cstring>
#include <memory_resource>
#include <string>

namespace {

const char exportHeader[] =
    "\"Symbol\",\"Price Level\",\"Note\",\"Foreground Color\",\"Background Color\",\"Text Alignment\","
    "\"Notification Enabled\",\"Sound Notification Enabled\",\"Notification Is Repeatable\","
    "\"Delay Before Repeating\",\"Subscribing Offset\",\"Notification Sound\"\r\n";
const size_t exportHeaderLength = sizeof exportHeader - 1;

// The text between double quotes, each double quote in it doubled so that a reader of the
// file finds the field whole.
void appendField(std::pmr::string& row, const char* text) {
    row += '"';
    for (const char* quote; (quote = strchr(text, '"')) != nullptr; text = quote + 1) {
        row.append(text, static_cast<size_t>(quote - text) + 1);
        row += '"';
    }
    row += text;
    row += '"';
}

// The colour 0x00BBGGRR as "#rrggbb" between double quotes; the top byte is not written.
void appendColorField(std::pmr::string& row, int32_t color) {
    static const char digits[] = "0123456789abcdef";
    uint32_t c = static_cast<uint32_t>(color);
    row += "\"#";
    for (int shift = 0; shift <= 16; shift += 8) {
        row += digits[(c >> (shift + 4)) & 0xf];
        row += digits[(c >> shift) & 0xf];
    }
    row += '"';
}

}  // namespace

bool writeHeader(HANDLE output) { return writeBytes(output, exportHeader, exportHeaderLength); }

bool writeLine(StudyInterface* record, const SettingInputs& inputs, HANDLE output, const char* note, const char* key,
               int32_t color, HANDLE log) {
    logLine(record, log, "writeLine level[%s] color[%i] text[%s]", key, color, note);
    const char* align = inputs[inputTextAlign].selectedOption;
    int32_t foreground = inputs[inputForegroundColor].colorValue();
    const char* symbol = inputs[inputSymbol].textValue();

    // A row of common length is built on the stack; only a longer one takes the heap.
    char scratch[512];
    std::pmr::monotonic_buffer_resource arena(scratch, sizeof scratch);
    std::pmr::string row(&arena);
    row.reserve(sizeof scratch / 2);
    appendField(row, symbol);
    row += ',';
    appendField(row, key);
    row += ',';
    appendField(row, note);
    row += ',';
    appendColorField(row, foreground);
    row += ',';
    appendColorField(row, color);
    row += ',';
    appendField(row, align != nullptr ? align : "");
    row += ",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    return writeBytes(output, row.data(), row.size());
}
