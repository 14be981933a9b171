// drawing_levels.h: levels from the lines, rays and rectangles drawn on one chart.
#pragma once

#include "level_store.h"
#include "platform.h"
#include "study_inputs.h"
#include "study_interface.h"

#include <cstdint>

// The most fill levels one export makes, over all rectangles of all listed charts: the fill that
// would pass it is cut, with a log line, and no further fill level is made, so that no drawing
// can exhaust memory or hold the host for long.
constexpr int32_t fillLevelLimit = 1000000;

// The fill levels of one export so far, against the most it may make.
struct FillLevelCount {
    int32_t limit;
    int32_t made = 0;
    bool cut = false;  // a fill was cut at the limit
};

// Merges the levels of the chart's drawings: every line, then every ray (when "Import Line"),
// then for every rectangle (when "Import Single Print") its high level, its low level and, when
// "Fill Single Print", a fill level with the fill text as its note at every tickSize step
// strictly between them, lowest first, each counted in fills.
void scanChartDrawings(int32_t chart, const SettingInputs& inputs, LevelStore& store, FillLevelCount& fills,
                       StudyInterface* record, HANDLE log);
