// export_run.cpp: the export run: the level sources in order, then the sorted rows, which
// replace the notes file only when all of them were written.
#include "export_run.h"

#include "comma_numbers.h"
#include "config_reader.h"
#include "drawing_levels.h"
#include "file_handle.h"
#include "file_replacement.h"
#include "heap_failures.h"
#include "input_levels.h"
#include "level_store.h"
#include "log_file.h"
#include "notes_csv.h"
#include "same_studies.h"
#include "study_inputs.h"

#include <cstdint>
#include <vector>

namespace {

// The levels of every same-named study on this chart, in position order: this study's own from
// its inputs, every other one's from the config file it wrote at its last full recalculation
// (the record holds this study's inputs only). This study's own levels come exactly once, also
// when the list lacks its position: at that position, or last when the list ends before this
// study (a study with an empty name stands before it).
void mergeSameStudies(const SettingInputs& inputs, LevelStore& store, StudyInterface* record, HANDLE log,
                      int32_t levelInputBase, int32_t levelSlotLimit) {
    std::vector<int32_t> positions = getSameStudies(record, log);
    if (positions.empty()) return;
    logLine(record, log, "same study found - refreshing data from inputs");
    int32_t own = findOwnPosition(record);
    bool ownMerged = false;
    auto mergeOwn = [&] {
        processStudyInputsDirectly(own, inputs, store, record, log, levelInputBase, levelSlotLimit);
        ownMerged = true;
    };
    for (int32_t position : positions) {
        if (!ownMerged && own >= 0 && own <= position) mergeOwn();
        if (position != own) processStudy(position, inputs, store, record, log);
    }
    if (!ownMerged) mergeOwn();
}

// One row per key in byte order of the key; false when a row did not reach the file whole.
bool writeRows(LevelStore& store, StudyInterface* record, const SettingInputs& inputs, HANDLE output, HANDLE log) {
    bool whole = true;
    for (const LevelRow& row : levelsInKeyOrder(store))
        if (!writeLine(record, inputs, output, row.note(), row.key(), row.color, log)) whole = false;
    return whole;
}

// How an export ended, which its closing lines say.
enum class ExportEnd {
    NotCreated,  // the notes file cannot be created (held by another program, its folder missing):
                 // the log file alone says so
    NotMade,     // no temporary file could be made beside the notes file, which keeps its bytes
    Failed,      // something failed after the file was made: the notes file keeps its former bytes
    FillCut,     // the notes file holds every row the export found, but the fill bound stopped it
    Complete,    // the notes file holds every row the export found
};

// How far an export came, which its closing lines say, also when something threw on the way.
struct ExportOutcome {
    ExportEnd end = ExportEnd::NotMade;
    // Input 1's text as it was when the export reached its file: the one name the export tests,
    // writes, moves and names, so that a host that changes the input during the export (and
    // frees its text) changes the next export only.
    HostString fileName;
    // The name the closing lines give: that copy; or, when the copy got no memory, the input's own
    // text, read before any host callback of the export could free it.
    const char* named = "";
};

// The notes file rewritten from every level source, by a temporary file that replaces it only
// when the header and every row reached it whole and no text of the export lacked memory.
void writeNotesFile(StudyInterface* record, const SettingInputs& inputs, HANDLE log, ExportOutcome& outcome,
                    uint64_t heapFailuresAtStart, int32_t levelInputBase, int32_t levelSlotLimit, int32_t fillLimit) {
    // Taken before the chart list, which calls nothing of the host, so that no throw can come
    // before the name is known: the text is the one the file step would read.
    const char* typedName = inputs[inputExportFileName].textValue();
    outcome.fileName = typedName;
    outcome.named = outcome.fileName.chars();
    if (outcome.fileName.empty() && typedName[0] != '\0') {
        outcome.named = typedName;
        return;
    }
    const char* fileName = outcome.fileName.chars();

    std::vector<int32_t> chartNumbers;
    splitToIntByComma(inputs[inputChartsWithGraph].textValue(), chartNumbers);
    LevelStore store;

    FileReplacement notes;
    ReplacementStart start = beginReplacement(notes, fileName);
    if (start == ReplacementStart::Refused) outcome.end = ExportEnd::NotCreated;
    if (start != ReplacementStart::Open) return;
    outcome.end = ExportEnd::Failed;
    logLine(record, log, "File created in Data directory : %s", fileName);
    bool whole = writeHeader(notes.output.handle);
    logLine(record, log, "Starting data refresh from loaded studies...");

    mergeSameStudies(inputs, store, record, log, levelInputBase, levelSlotLimit);
    FillLevelCount fills{fillLimit};
    for (int32_t chart : chartNumbers) scanChartDrawings(chart, inputs, store, fills, record, log);
    if (!writeRows(store, record, inputs, notes.output.handle, log)) whole = false;

    // A text that got no buffer dropped a level or emptied a note or a row unseen.
    if (heapFailureCount() != heapFailuresAtStart) whole = false;
    if (!whole || !finishReplacement(notes, fileName)) return;
    outcome.end = fills.cut ? ExportEnd::FillCut : ExportEnd::Complete;
}

// The host's line for an export that could not replace its notes file.
void reportFailure(StudyInterface* record, const char* fileName) {
    static const char failed[] = "export:out - error writing output data file : ";
    HostString line;
    line.format("%s%s", failed, fileName);
    // Without memory for the name, the failure is still said.
    record->logMessage(line.empty() ? failed : line.chars(), 0);
}

// The closing lines of an export: in the log file when it failed, on the host's message log
// unless the notes file could not be created at all.
void reportExportEnd(StudyInterface* record, HANDLE log, const ExportOutcome& outcome, int32_t fillLimit) {
    switch (outcome.end) {
    case ExportEnd::NotCreated: logLine(record, log, "Error creating output data file : %s", outcome.named); return;
    case ExportEnd::NotMade:
        logLine(record, log, "Error creating output data file : %s", outcome.named);
        reportFailure(record, outcome.named);
        return;
    case ExportEnd::Failed:
        logLine(record, log, "Error writing output data file : %s", outcome.named);
        reportFailure(record, outcome.named);
        return;
    case ExportEnd::FillCut: hostLog(record, "export:out - fill levels cut at %i", fillLimit); return;
    case ExportEnd::Complete: record->logMessage("export:out - data refresh complete", 0); return;
    }
}

}  // namespace

void exportLevels(StudyInterface* record, int32_t levelInputBase, int32_t levelSlotLimit, int32_t fillLimit) {
    uint64_t heapFailuresAtStart = heapFailureCount();
    SettingInputs inputs = takeSettingInputs(record);
    hostLog(record, "export:in master study for global config is ID:%i", record->studyId);
    if (inputs[inputLogToFile].yesNoValue()) emptyLogFile();
    FileHandle log(openLogForAppend());

    ExportOutcome outcome;
    try {
        writeNotesFile(record, inputs, log.handle, outcome, heapFailuresAtStart, levelInputBase, levelSlotLimit,
                       fillLimit);
    } catch (...) {
        // Lack of memory in a container, or any other throw: the unwinding closed the files and
        // removed the temporary one, so the notes file keeps its former bytes; the host hears of it.
    }
    reportExportEnd(record, log.handle, outcome, fillLimit);
    log.close();
}
