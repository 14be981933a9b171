// input_levels.h: levels from the study's own level inputs.
#pragma once

#include "level_store.h"
#include "platform.h"
#include "study_inputs.h"
#include "study_interface.h"

#include <cstdint>

// The price a subgraph's values give a level: on this study's chart the value at currentIndex,
// on another chart the last one, each clamped to the values present. Call only when size >= 1.
float subgraphPrice(const SubgraphRef& request, SubgraphValues& values, StudyInterface* record);

// Merges a level for every set level slot k = 1 .. levelSlotLimit - 1 whose subgraph gives
// values: on this study's chart the value at currentIndex, on another chart the last one. The
// position only appears in the first log line.
void processStudyInputsDirectly(int32_t position, const SettingInputs& inputs, LevelStore& store,
                                StudyInterface* record, HANDLE log, int32_t levelInputBase, int32_t levelSlotLimit);
