// export_run.cpp: the export run: the level sources in order, then the sorted rows.
#include "export_run.h"

#include "drawing_levels.h"
#include "file_handle.h"
#include "input_levels.h"
#include "level_store.h"
#include "log_file.h"
#include "notes_csv.h"
#include "same_studies.h"
#include "study_inputs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A chart number as atoi reads it (white space, a sign, digits; 0 when no number begins the
// text), but defined for every text: a number beyond the int32 range gives the nearest end of it.
int32_t chartNumberOf(const char* piece) {
    long n = strtol(piece, nullptr, 10);
    if (n < INT32_MIN) return INT32_MIN;
    if (n > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(n);
}

// The numbers between the commas of the text, in its order, duplicates kept; empty pieces give
// nothing. strtok cuts a copy: the input's own text stays whole.
std::vector<int32_t> splitChartList(const char* text) {
    std::vector<int32_t> numbers;
    HostString copy(text);
    if (copy.empty()) return numbers;
    for (char* piece = strtok(copy.data, ","); piece != nullptr; piece = strtok(nullptr, ","))
        numbers.push_back(chartNumberOf(piece));
    return numbers;
}

// The level inputs of the same-named studies on this chart. The record holds this study's own
// inputs only, so only its own position gives levels here.
void mergeSameStudies(LevelStore& store, StudyInterface* record, HANDLE log, int32_t levelInputBase,
                      int32_t levelSlotLimit) {
    std::vector<int32_t> positions = getSameStudies(record, log);
    if (positions.empty()) return;
    logLine(record, log, "same study found - refreshing data from inputs");
    int32_t own = findOwnPosition(record);
    for (int32_t position : positions)
        if (position == own)
            processStudyInputsDirectly(position, store, record, log, levelInputBase, levelSlotLimit);
}

// One row per key in byte order of the key; false when a row did not reach the file whole. The
// keys are sorted through pointers, as moving a HostString copies its text.
bool writeRows(const LevelStore& store, StudyInterface* record, HANDLE output, HANDLE log) {
    std::vector<const HostString*> keys;
    keys.reserve(store.levelKeys.size());
    for (const HostString& key : store.levelKeys) keys.push_back(&key);
    std::sort(keys.begin(), keys.end(), [](const HostString* a, const HostString* b) { return *a < *b; });
    bool whole = true;
    for (const HostString* key : keys)
        if (!writeLine(record, output, store.levelNotes.find(*key)->second, *key, store.levelColors.find(*key)->second,
                       log))
            whole = false;
    return whole;
}

}  // namespace

void exportLevels(StudyInterface* record, int32_t levelInputBase, int32_t levelSlotLimit) {
    SettingInputs inputs = takeSettingInputs(record);
    hostLog(record, "export:in master study for global config is ID:%i", record->studyId);
    if (inputs[inputLogToFile].yesNoValue()) emptyLogFile();
    FileHandle log(openLogForAppend());
    std::vector<int32_t> chartNumbers = splitChartList(inputs[inputChartsWithGraph].textValue());
    LevelStore store;

    const char* fileName = inputs[inputExportFileName].textValue();
    FileHandle output(CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output.valid()) {
        logLine(record, log.handle, "Error creating output data file : %s", fileName);
        return;
    }
    logLine(record, log.handle, "File created in Data directory : %s", fileName);
    bool whole = writeHeader(output.handle);
    logLine(record, log.handle, "Starting data refresh from loaded studies...");

    mergeSameStudies(store, record, log.handle, levelInputBase, levelSlotLimit);
    for (int32_t chart : chartNumbers) scanChartDrawings(chart, inputs, store, record, log.handle);
    if (!writeRows(store, record, output.handle, log.handle)) whole = false;

    // A file cut short by a failed write is no complete export.
    if (whole)
        hostLog(record, "export:out - data refresh complete");
    else
        hostLog(record, "export:out - error writing output data file : %s", fileName);
    output.close();
    log.close();
}
