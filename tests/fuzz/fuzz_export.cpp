// fuzz_export.cpp: the scratch directory, the host and the checks after an export.
#include "fuzz_export.h"

#include "export_run.h"
#include "notes_file_reader.h"
#include "platform_counters.h"
#include "study_function.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The study writes into the current directory: each fuzzing process gets a directory of its own.
struct ScratchDirectory {
    fs::path path;
    ScratchDirectory() {
        // mkdtemp overwrites the six X characters inside name, so path can be taken from name only
        // after the call.
        std::string name = (fs::temp_directory_path() / "tavimor-fuzz-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) fuzzFault("no scratch directory");
        path = name;
        fs::current_path(path);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // The process steps out of the directory before removing it. Errors go into ignored, since
        // an exception leaving a destructor would end the process.
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(path, ignored);
    }
};

// The static is built on the first call and destroyed at normal exit, so all runs in one process
// share one directory. abort skips that destructor, so after a failed check the directory stays
// with its files.
void enterScratchDirectory() { static ScratchDirectory directory; }

// Every price text formatPrice gives during an export, recorded on its way to the study.
HostString (*hostFormatPrice)(double, int32_t) = nullptr;
// Holds a text once per call, repeats included; exportAndCheck empties it before each export.
std::vector<std::string> formattedKeys;

// Needs hostFormatPrice to be set, which the FuzzHost constructor does before it puts this
// function into the record.
HostString recordingFormatPrice(double value, int32_t format) {
    HostString text = hostFormatPrice(value, format);
    formattedKeys.emplace_back(text.chars());
    return text;
}

std::string fileBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) fuzzFault(std::string("no file ") + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void fuzzFault(const std::string& what) {
    fputs(what.c_str(), stderr);
    fputc('\n', stderr);
    abort();
}

uint8_t FuzzBytes::byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
}

uint32_t FuzzBytes::word() {
    uint32_t w = 0;
    // The first byte is the lowest: 01 02 with nothing after them give 0x0201, as byte() supplies
    // zeros past the end.
    for (int i = 0; i < 4; ++i) w |= static_cast<uint32_t>(byte()) << (8 * i);
    return w;
}

float FuzzBytes::number() {
    uint32_t w = word();
    float f;
    memcpy(&f, &w, sizeof f);
    return f;
}

std::optional<std::string> FuzzBytes::text() {
    uint8_t length = byte();
    // The top bit means no value, the low six bits are the length and bit 0x40 is ignored: 0x45
    // asks for five bytes, 0x85 gives no value, 0 gives an empty text.
    if ((length & 0x80) != 0) return std::nullopt;
    std::string s;
    for (size_t n = length & 0x3f; n > 0 && size > 0; --n) {
        uint8_t b = byte();
        s.push_back(static_cast<char>(b == 0 ? '"' : b));
    }
    return s;
}

FuzzHost::FuzzHost() {
    // Comes first because notes.csv is opened by a relative name.
    enterScratchDirectory();
    host.studyFunction = &scsf_ExportTavimor;
    host.addChart(1).symbol = "XYZ";
    host.addStudy(1, 1, true);
    host.declareInstances();
    setText(inputExportFileName, std::string("notes.csv"));
    setYesNo(inputLogToFile, true);
    StudyInterface& record = host.instanceOf(1, 1)->record;
    hostFormatPrice = record.formatPrice;
    record.formatPrice = &recordingFormatPrice;
}

StudyInput& FuzzHost::input(int32_t index) { return *host.input(1, 1, index); }

void FuzzHost::setText(int32_t index, const std::optional<std::string>& text) { host.setText(input(index), text); }

void FuzzHost::setYesNo(int32_t index, bool yes) { host.setYesNo(input(index), yes); }

std::vector<CsvRecord> FuzzHost::exportAndCheck(uint64_t failingAllocation) {
    // A good notes file of an earlier export, which a failed export must leave as it is.
    const std::string former =
        "\"Symbol\",\"Price Level\",\"Note\",\"Foreground Color\",\"Background Color\",\"Text Alignment\","
        "\"Notification Enabled\",\"Sound Notification Enabled\",\"Notification Is Repeatable\","
        "\"Delay Before Repeating\",\"Subscribing Offset\",\"Notification Sound\"\r\n"
        "\"XYZ\",\"1.00\",\"former\",\"#ffffff\",\"#ff00ff\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    std::ofstream("notes.csv", std::ios::binary | std::ios::trunc) << former;
    formattedKeys.clear();
    host.messages.clear();
    // A copy, so these counts stay as they were before the export, whereas after below refers to
    // the live counters.
    PlatformCounters before = platformCounters();
    // Turns the relative number into an absolute one: with 40 allocations counted so far, 3 makes
    // number 43 fail.
    if (failingAllocation > 0) platformCounters().failHeapAllocAt = before.heapAllocs + failingAllocation;
    host.runAs(
        1, 1, [](StudyInterface* record) { exportLevels(record, levelInputBase, levelSlotLimit, fuzzFillLevelLimit); });
    const PlatformCounters& after = platformCounters();
    // Must be worked out before the next line clears failHeapAllocAt, which after sees too. An
    // export that ends before reaching the chosen allocation counts as not failed and gets the
    // full checks.
    bool failed = failingAllocation > 0 && after.heapAllocs >= after.failHeapAllocAt;
    platformCounters().failHeapAllocAt = 0;
    if (after.openHandles != before.openHandles) fuzzFault("the export left a file handle open");
    // The failed allocation is counted but gives no block to free, so 100 allocations with one
    // failed must be matched by 99 frees.
    if (after.heapAllocs - before.heapAllocs != after.heapFrees - before.heapFrees + (failed ? 1 : 0))
        fuzzFault("the export left a process-heap block behind");
    if (fs::exists("notes.csv.tmp")) fuzzFault("the export left its temporary file");
    // An allocation that fails inside the export fails all of it, and says so; a fill cut at the
    // bound still writes every level it made.
    const std::string cut = "export:out - fill levels cut at " + std::to_string(fuzzFillLevelLimit);
    const std::string last = host.messages.empty() ? std::string() : host.messages.back();
    if (failed) {
        if (last != "export:out - error writing output data file : notes.csv")
            fuzzFault("the failed export did not say so");
        if (fileBytes("notes.csv") != former) fuzzFault("a failed export changed the former notes file");
        return {};
    }
    if (last != "export:out - data refresh complete" && last != cut) fuzzFault("the export did not end as complete");

    std::string fault;
    std::optional<std::vector<CsvRecord>> rows = readNotesFile(fileBytes("notes.csv"), fault);
    if (!rows) fuzzFault("notes file: " + fault);
    // A price formatted several times is one key: 1.00, 2.00, 1.00 become two. The sort serves
    // both unique, which drops only neighbouring repeats, and the binary_search below.
    std::vector<std::string> keys = formattedKeys;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const CsvRecord& row : *rows)
        if (!std::binary_search(keys.begin(), keys.end(), row[1]))
            fuzzFault("a row's price level is none that formatPrice gave");
    if (keys.size() != rows->size()) fuzzFault("the notes file does not hold one row per price level");
    return *rows;
}
