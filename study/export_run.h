// export_run.h: one export, from the level sources to the written notes CSV.
#pragma once

#include "drawing_levels.h"
#include "study_interface.h"

#include <cstdint>

// Gathers the levels of the study's inputs and of the listed charts' drawings and writes them,
// with at most fillLimit fill levels; tests lower it to reach the cut without a million levels.
void exportLevels(StudyInterface* record, int32_t levelInputBase, int32_t levelSlotLimit,
                  int32_t fillLimit = fillLevelLimit);
