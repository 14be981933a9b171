// chart_fuzz.cpp: a chart decoded from the bytes (settings, level inputs and drawings whose
// prices, tickSize and texts may be anything), exported once, maybe with one heap allocation
// failing; then the level inputs written to the config file and read back must give the levels
// the inputs give.
#include "fuzz_export.h"

#include "config_file.h"
#include "config_reader.h"
#include "input_levels.h"
#include "level_store.h"

#include <cstdint>
#include <cstring>

namespace {

// A note is one line of its config record: the file carries its CR and LF bytes as blanks.
std::optional<std::string> blanked(std::optional<std::string> note) {
    if (note)
        for (char& c : *note)
            if (c == '\r' || c == '\n') c = ' ';
    return note;
}

bool sameLevels(const LevelStore& a, const LevelStore& b) {
    if (a.levelNotes.size() != b.levelNotes.size()) return false;
    for (size_t i = 0; i < a.levelNotes.size(); ++i) {
        if (strcmp(a.levelNotes[i].key(), b.levelNotes[i].key()) != 0) return false;
        if (strcmp(a.levelNotes[i].note(), b.levelNotes[i].note()) != 0) return false;
        if (a.levelColors[i] != b.levelColors[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in{data, size};
    FuzzHost fuzz;
    // Values for the level slots, on this chart and on chart 2; added first, as adding a chart
    // moves the others.
    fuzz.host.addStudy(1, 5, false).name = "Values";
    fuzz.host.addStudy(2, 7, false).name = "Remote";
    StandinChart& chart = *fuzz.host.chart(1);
    uint8_t flags = in.byte();
    fuzz.setYesNo(inputImportLine, (flags & 1) == 0);
    fuzz.setYesNo(inputImportSinglePrint, (flags & 2) == 0);
    fuzz.setYesNo(inputFillSinglePrint, (flags & 4) == 0);
    fuzz.setYesNo(inputLogToFile, (flags & 8) == 0);
    // With bit 4, one process-heap allocation of the export fails.
    uint64_t failingAllocation = (flags & 0x10) != 0 ? in.word() % 4096 + 1 : 0;
    chart.tickSize = in.number();
    chart.valueFormat = static_cast<int32_t>(in.byte() % 12) - 1;  // -1 and 10 print with %g
    for (int32_t text : {inputSymbol, inputHighSuffix, inputLowSuffix, inputFillText, inputMultilevelSeparator})
        fuzz.setText(text, in.text());
    fuzz.setText(inputChartsWithGraph, std::string("1,2"));

    // Level slots 1 to n, each priced by a subgraph of its own, on this chart or on chart 2.
    int32_t slots = in.byte() % levelSlotLimit;
    std::vector<std::optional<std::string>> notes;
    for (int32_t k = 1; k <= slots; ++k) {
        notes.push_back(in.text());
        fuzz.setText(levelInputBase + 3 * k, notes.back());
        fuzz.host.setInt(fuzz.input(levelInputBase + 3 * k + 1), static_cast<int32_t>(in.word()));
        bool here = (in.byte() & 1) == 0;
        StandinStudy& values = here ? *fuzz.host.study(1, 5) : *fuzz.host.study(2, 7);
        values.subgraphs.resize(static_cast<size_t>(k));
        values.subgraphs[k - 1] = {in.number(), in.number()};
        fuzz.host.setSubgraphRef(fuzz.input(levelInputBase + 3 * k + 2), here ? 1 : 2, here ? 5 : 7, k - 1);
    }

    // Drawings on charts 1 and 2 until the bytes run out.
    while (in.size > 0) {
        uint8_t kind = in.byte();
        StandinDrawing d;
        d.kind = kind % 3 == 0 ? HorizontalLineDrawing : kind % 3 == 1 ? HorizontalRayDrawing : RectangleDrawing;
        d.price1 = in.number();
        d.price2 = d.kind == RectangleDrawing ? in.number() : d.price1;
        d.color = static_cast<int32_t>(in.word());
        d.text = in.text();
        fuzz.host.chart((kind & 0x80) != 0 ? 2 : 1)->drawings.push_back(d);
    }
    fuzz.host.chart(2)->tickSize = chart.tickSize;

    fuzz.exportAndCheck(failingAllocation);
    if (failingAllocation > 0) return 0;

    // The round trip through the config file of this instance, read back at its own position.
    fuzz.host.runAs(1, 1, [](StudyInterface* record) { writeConfig(levelInputBase, levelSlotLimit, record); });
    for (int32_t k = 1; k <= slots; ++k) fuzz.setText(levelInputBase + 3 * k, blanked(notes[k - 1]));
    LevelStore direct, read;
    fuzz.host.runAs(1, 1, [&](StudyInterface* record) {
        SettingInputs inputs = takeSettingInputs(record);
        processStudyInputsDirectly(0, inputs, direct, record, INVALID_HANDLE_VALUE, levelInputBase, levelSlotLimit);
        processStudy(0, inputs, read, record, INVALID_HANDLE_VALUE);
    });
    if (!sameLevels(direct, read)) fuzzFault("the config file does not give back the levels of the inputs");
    return 0;
}
