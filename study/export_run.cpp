// export_run.cpp: the export run: the level sources in order, then the sorted rows.
#include "export_run.h"

#include "config_reader.h"
#include "drawing_levels.h"
#include "file_handle.h"
#include "input_levels.h"
#include "level_store.h"
#include "log_file.h"
#include "notes_csv.h"
#include "same_studies.h"
#include "study_inputs.h"
#include "whole_number.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The numbers between the commas of the text, in its order, duplicates kept; empty pieces give
// nothing. strtok cuts a copy: the input's own text stays whole.
std::vector<int32_t> splitChartList(const char* text) {
    std::vector<int32_t> numbers;
    HostString copy(text);
    if (copy.empty()) return numbers;
    for (char* piece = strtok(copy.data, ","); piece != nullptr; piece = strtok(nullptr, ","))
        numbers.push_back(readWholeNumber(piece));
    return numbers;
}

// The levels of every same-named study on this chart, in position order: this study's own from
// its inputs, every other one's from the config file it wrote at its last full recalculation
// (the record holds this study's inputs only).
void mergeSameStudies(LevelStore& store, StudyInterface* record, HANDLE log, int32_t levelInputBase,
                      int32_t levelSlotLimit) {
    std::vector<int32_t> positions = getSameStudies(record, log);
    if (positions.empty()) return;
    logLine(record, log, "same study found - refreshing data from inputs");
    int32_t own = findOwnPosition(record);
    for (int32_t position : positions) {
        if (position == own)
            processStudyInputsDirectly(position, store, record, log, levelInputBase, levelSlotLimit);
        else
            processStudy(position, store, record, log);
    }
}

// One row per key in byte order of the key; false when a row did not reach the file whole.
bool writeRows(const LevelStore& store, StudyInterface* record, HANDLE output, HANDLE log) {
    bool whole = true;
    for (const LevelRow& row : levelsInKeyOrder(store))
        if (!writeLine(record, output, row.note(), row.key(), row.color, log)) whole = false;
    return whole;
}

}  // namespace

void exportLevels(StudyInterface* record, int32_t levelInputBase, int32_t levelSlotLimit, int32_t fillLimit) {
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
    FillLevelCount fills{fillLimit};
    for (int32_t chart : chartNumbers) scanChartDrawings(chart, inputs, store, fills, record, log.handle);
    if (!writeRows(store, record, output.handle, log.handle)) whole = false;

    // A file cut short by a failed write is no complete export, nor one whose fill was cut.
    if (!whole)
        hostLog(record, "export:out - error writing output data file : %s", fileName);
    else if (fills.cut)
        hostLog(record, "export:out - fill levels cut at %i", fills.limit);
    else
        hostLog(record, "export:out - data refresh complete");
    output.close();
    log.close();
}
