// config_reader.h: reading another instance's config file back into levels.
#pragma once

#include "level_store.h"
#include "platform.h"
#include "study_interface.h"

#include <cstdint>
#include <string>
#include <vector>

// Appends the lines of the first length bytes: a CR (with an LF right after it) ends a line,
// and bytes after the last CR are no line.
void readLines(const char* buffer, int32_t length, std::vector<std::string>& lines);
// Appends the comma-separated numbers of the text, read as atoi reads them; empty pieces
// between commas give nothing.
void splitToIntByComma(const char* text, std::vector<int32_t>& numbers);
// Merges every record of the config file of the study at the position into the store.
void processStudy(int32_t position, LevelStore& store, StudyInterface* record, HANDLE log);
