// fuzz_export.h: what the export fuzz targets share: a scratch directory, a stand-in host with
// the study's instance 1 on chart 1, one export as that instance, and the checks every export
// must pass. A failed check prints what is wrong and aborts, which libFuzzer reports.
#pragma once

#include "csv_reader.h"
#include "standin_host.h"
#include "study_inputs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reports a failed check and aborts.
[[noreturn]] void fuzzFault(const std::string& what);

// The fuzz input, read a piece at a time; past its end every piece is zero or empty.
struct FuzzBytes {
    const uint8_t* data;
    size_t size;

    uint8_t byte();
    uint32_t word();
    float number();  // any bit pattern: NaN, infinities and denormals included
    // A text of up to 63 bytes, none of them NUL (a NUL byte becomes a double quote); no value
    // when the length byte has its top bit set.
    std::optional<std::string> text();
};

// The fill levels one fuzzed export may make: a rectangle with a tiny step would otherwise give
// a million of them in every run.
constexpr int32_t fuzzFillLevelLimit = 16;

// Chart 1 (symbol XYZ) with instance 1 declared at position 0, exporting to notes.csv with
// "Log to file" Yes, in the process's scratch directory.
struct FuzzHost {
    StandinHost host;

    FuzzHost();
    StudyInput& input(int32_t index);
    void setText(int32_t index, const std::optional<std::string>& text);
    void setYesNo(int32_t index, bool yes);

    // Runs one export as instance 1 over a former notes file, with at most fuzzFillLevelLimit fill
    // levels, and checks that it left no handle open, no heap block and no temporary file behind,
    // that the notes file reads back whole, and that its price levels are exactly the texts
    // formatPrice gave during the export. With a failing allocation (its number counted from the
    // export's first) that the export reached, the export must say that it failed and leave the
    // former file. Gives the rows after the header; none for a failed export.
    std::vector<CsvRecord> exportAndCheck(uint64_t failingAllocation = 0);
};
