// config_file.cpp: the config file's name and its rewrite, record by record, by replacement.
#include "config_file.h"

#include "file_replacement.h"
#include "study_inputs.h"
#include "write_text.h"

#include <cstring>

namespace {

// A note is one line of its record: a line break inside it would shift every later record by
// a line for the reader, so each CR and LF of the note becomes a blank. The line's own CR LF is
// its last two bytes and stays.
void blankNoteLineBreaks(HostString& line) {
    size_t n = strlen(line.chars());
    if (n < 2) return;
    for (size_t i = 0; i + 2 < n; ++i)
        if (line.data[i] == '\r' || line.data[i] == '\n') line.data[i] = ' ';
}

// Every line ends with CR LF, so an empty text is a line that got no memory: it is written as an
// empty line, which costs that record its field but leaves every later record in its place.
bool writeConfigLine(HANDLE file, const HostString& line) {
    if (line.empty()) return writeBytes(file, "\r\n", 2);
    return writeBytes(file, line.chars(), strlen(line.chars()));
}

}  // namespace

HostString formatConfigFileName(const HostString& text, int32_t chartNumber, int32_t studyId) {
    HostString name;
    name.format("export_tavimor_%s_%i_%i_config.cfg", text.chars(), chartNumber, studyId);
    return name;
}

HostString configFileName(StudyInterface* record) {
    return formatConfigFileName(HostString(), record->chartNumber, record->studyId);
}

HostString configFileNameAt(int32_t position, StudyInterface* record) {
    return formatConfigFileName(HostString(), record->chartNumber, record->studyIdAt(record->chartNumber, position));
}

void writeConfig(int32_t levelInputBase, int32_t levelSlotLimit, StudyInterface* record) {
    HostString name = configFileName(record);
    FileReplacement config;
    // A file held by another program, or a folder that takes none, is not reported.
    if (beginReplacement(config, name.chars()) != ReplacementStart::Open) return;
    bool whole = true;
    HostString line;
    for (int32_t k = 1; k < levelSlotLimit; ++k) {
        LevelSlot slot = levelSlot(record, levelInputBase, k);
        if (!slot.priceSource.isSubgraphRefSet()) continue;
        line.format("%s\r\n", slot.note.textValue());
        blankNoteLineBreaks(line);
        whole = writeConfigLine(config.output.handle, line) && whole;
        line.format("%i\r\n", slot.color.colorValue());
        whole = writeConfigLine(config.output.handle, line) && whole;
        SubgraphRef ref = slot.priceSource.subgraphRefValue();
        line.format("%i,%i,%i\r\n", ref.chartNumber, ref.studyId, ref.subgraphIndex);
        whole = writeConfigLine(config.output.handle, line) && whole;
    }
    // The former file stays whole unless every line reached the new one.
    if (whole) finishReplacement(config, name.chars());
}
