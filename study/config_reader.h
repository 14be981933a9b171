// config_reader.h: reading another instance's config file back into levels.
#pragma once

#include "level_store.h"
#include "platform.h"
#include "study_inputs.h"
#include "study_interface.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The most records a config file gives, as writeConfig writes one per level slot at most, and
// the lines they take; lines past them are not read.
constexpr int32_t configRecordLimit = levelSlotLimit - 1;
constexpr int32_t configLineLimit = 3 * configRecordLimit;

// Cuts the first length bytes into lines where they lie: a CR (with an LF right after it) ends a
// line, and bytes after the last CR are no line. Appends views of the first keptLines lines, each
// followed in the buffer by a zero byte written over its CR, and gives the number of lines the
// bytes hold, those not kept included.
int32_t readLines(char* buffer, int32_t length, std::vector<std::string_view>& lines, int32_t keptLines);
// Merges every record of the config file of the study at the position into the store.
void processStudy(int32_t position, const SettingInputs& inputs, LevelStore& store, StudyInterface* record, HANDLE log);
