// export_fixture.cpp: the export tests' host, directory and file readers.
#include "export_fixture.h"

#include "crlf_lines.h"
#include "export_run.h"
#include "log_file.h"

#include <cstring>

ExportTest::ExportTest() {
    host.studyFunction = &scsf_ExportTavimor;
    StandinChart& chart = host.addChart(1);
    chart.symbol = "XYZ";
    addInstance(1);
}

void ExportTest::addInstance(int32_t id) {
    host.addStudy(1, id, true);
    host.declareInstances();
    // These follow declareInstances so that they replace the values the defaults call declares.
    setText(inputExportFileName, "notes.csv", id);
    setYesNo(inputLogToFile, true, id);
}

StudyInput& ExportTest::input(int32_t index, int32_t study) { return *host.input(1, study, index); }

void ExportTest::setText(int32_t index, const char* text, int32_t study) { input(index, study).setText(text); }

void ExportTest::setEmptyText(int32_t index, int32_t study) {
    // Static, so the array outlives this call even if the input keeps the pointer.
    static char empty[] = "";
    input(index, study).setText(nullptr);
    input(index, study).setTextFields(0, empty);
}

void ExportTest::setYesNo(int32_t index, bool yes, int32_t study) {
    input(index, study).setIntValue(YesNoInput, yes ? 1 : 0);
}

void ExportTest::setSource(int32_t k, SubgraphRef ref, int32_t study) {
    // A slot takes three inputs, its source last: slot 1 has its source at levelInputBase + 5.
    input(levelInputBase + 3 * k + 2, study).setSubgraphRef(ref);
}

void ExportTest::addDrawing(int32_t chart, int32_t kind, float price1, float price2, int32_t color,
                            std::optional<std::string> text) {
    StandinDrawing drawing;
    drawing.kind = kind;
    drawing.price1 = price1;
    drawing.price2 = price2;
    drawing.color = color;
    drawing.text = std::move(text);
    host.chart(chart)->drawings.push_back(drawing);
}

void ExportTest::run(const std::function<void(StudyInterface*)>& fn, CallOptions options, int32_t study) {
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(host.runAs(1, study, fn, options));
}

void ExportTest::exportNow(CallOptions options, int32_t study) {
    run([](StudyInterface* record) { exportLevels(record, levelInputBase, levelSlotLimit); }, options, study);
}

void ExportTest::merge(LevelStore& store, float price, const char* note, int32_t color) {
    run([&](StudyInterface* record) {
        // Closed when the lambda ends, so each merge reopens the log and appends.
        FileHandle log(openLogForAppend());
        updateLevels(store, price, HostString(note), color, takeSettingInputs(record), record, log.handle);
    });
}

std::vector<std::string> keysOf(const LevelStore& store) {
    std::vector<std::string> keys;
    for (const LevelNote& level : store.levelNotes) keys.emplace_back(level.key());
    return keys;
}

namespace {

// The place of the store's level at the key, found by walking it (the tests' stores are small);
// the number of levels when there is none.
size_t levelPlace(const LevelStore& store, const char* key) {
    // The bound is tested before the key, so an empty store gives 0 without reading an element.
    size_t place = 0;
    while (place < store.levelNotes.size() && strcmp(store.levelNotes[place].key(), key) != 0) ++place;
    return place;
}

}  // namespace

std::string noteOf(const LevelStore& store, const char* key) {
    size_t place = levelPlace(store, key);
    return place < store.levelNotes.size() ? store.levelNotes[place].note() : "(no level)";
}

int32_t levelColor(const LevelStore& store, const char* key) {
    size_t place = levelPlace(store, key);
    // ASSERT_LT would need a void function; after this failure the 0 returned below is no real
    // colour.
    EXPECT_LT(place, store.levelNotes.size()) << "no level " << key;
    return place < store.levelNotes.size() ? store.levelColors[place] : 0;
}

std::vector<std::string> logLines() { return crlfLines(readFile(logFileName).value_or("")); }

std::vector<std::string> logLinesStarting(const std::string& prefix) {
    std::vector<std::string> lines;
    // A line shorter than the prefix never matches.
    for (const std::string& line : logLines())
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

std::vector<std::string> notesRows(const std::string& name) {
    std::vector<std::string> rows = crlfLines(readFile(name).value_or(""));
    // Erasing from an empty vector is undefined, hence the test.
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
}
