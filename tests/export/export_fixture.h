// export_fixture.h: a stand-in host with one plug-in instance on chart 1 in a directory of its own,
// and the readers of the files that the export tests look at.
#pragma once

#include "level_store.h"
#include "standin_host.h"
#include "study_inputs.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern "C" void scsf_ExportTavimor(StudyInterface* record);

// Chart 1 (symbol XYZ, tickSize 0.25, valueFormat 2) with the instance 1 at position 0, its
// inputs as its defaults call declares them but for "Export File Name (Data directory)" notes.csv
// and "Log to file" Yes.
class ExportTest : public ::testing::Test {
protected:
    TemporaryDirectory directory;
    StandinHost host;

    ExportTest();

    StudyInput& input(int32_t index, int32_t study = 1);
    void setText(int32_t index, const char* text, int32_t study = 1);  // NULL: no text
    // A text input that holds a text, the empty one.
    void setEmptyText(int32_t index, int32_t study = 1);
    void setYesNo(int32_t index, bool yes, int32_t study = 1);
    // Level slot k with its note and colour unchanged, and the price source.
    void setSource(int32_t k, SubgraphRef ref, int32_t study = 1);
    // Adds a plug-in instance to chart 1, with the settings above.
    void addInstance(int32_t id);
    void addDrawing(int32_t chart, int32_t kind, float price1, float price2, int32_t color,
                    std::optional<std::string> text);

    // Runs fn as instance (chart 1, study), as a call with these options would.
    void run(const std::function<void(StudyInterface*)>& fn, CallOptions options = CallOptions(), int32_t study = 1);
    void exportNow(CallOptions options = CallOptions(), int32_t study = 1);
    // Merges one level into the store as instance 1.
    void merge(LevelStore& store, float price, const char* note, int32_t color);
};

// The keys of the store's levels in the order each was first merged.
std::vector<std::string> keysOf(const LevelStore& store);
// The note of the level at the key; "(no level)" when there is none.
std::string noteOf(const LevelStore& store, const char* key);
// The colour of the level at the key, which must be there.
int32_t levelColor(const LevelStore& store, const char* key);

// The lines of the log file, each without its CR LF; a last line without one is kept as it is.
std::vector<std::string> logLines();
// The lines of the log file that begin with the prefix.
std::vector<std::string> logLinesStarting(const std::string& prefix);
// The rows of the notes file after its header, each without its CR LF.
std::vector<std::string> notesRows(const std::string& name = "notes.csv");
