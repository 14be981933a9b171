// notes_csv.h: the notes CSV file: its header and one row per level.
#pragma once

#include "host_string.h"
#include "platform.h"
#include "study_inputs.h"
#include "study_interface.h"

#include <cstdint>

// Writes the header line (234 bytes with its CR LF) with one write; false when it did not reach
// the file whole.
bool writeHeader(HANDLE output);

// Writes the row of one level with one write, after its log line: "Symbol", key, note, the
// "Foreground Text Color" and the level colour as #rrggbb, the "Text Align" option and six empty
// fields, each quoted with any double quote inside doubled; the settings are read as the row is
// made. False when the row did not reach the file whole.
bool writeLine(StudyInterface* record, const SettingInputs& inputs, HANDLE output, const char* note, const char* key,
               int32_t color, HANDLE log);
