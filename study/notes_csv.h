// notes_csv.h: the notes CSV file: its header, one row per level, and the inputs a row reads.
#pragma once

#include "host_string.h"
#include "platform.h"
#include "study_interface.h"

#include <cstdint>

StudyInput* symbolInput(StudyInterface* record);           // 0 "Symbol"
StudyInput* foregroundColorInput(StudyInterface* record);  // 2 "Foreground Text Color"
StudyInput* textAlignInput(StudyInterface* record);        // 3 "Text Align"

// Writes the header line (234 bytes with its CR LF) with one write; false when it did not reach
// the file whole.
bool writeHeader(HANDLE output);

// Writes the row of one level with one write, after its log line: symbol, key, note, the
// foreground and level colours as #rrggbb, the alignment and six empty fields, each quoted with
// any double quote inside doubled. False when the row did not reach the file whole.
bool writeLine(StudyInterface* record, HANDLE output, const char* note, const char* key, int32_t color, HANDLE log);
