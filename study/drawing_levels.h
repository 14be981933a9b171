// drawing_levels.h: levels from the lines, rays and rectangles drawn on one chart.
#pragma once

#include "level_store.h"
#include "platform.h"
#include "study_inputs.h"
#include "study_interface.h"

#include <cstdint>

// The most fill levels one rectangle gives; a taller rectangle or a finer step is cut there,
// with a log line, so that no drawing can exhaust memory or hold the host for long. A variable,
// not a constant, so that tests can lower it; nothing else writes it.
extern int32_t fillLevelLimit;

// Merges the levels of the chart's drawings: every line, then every ray (when "Import Line"),
// then for every rectangle (when "Import Single Print") its high level, its low level and, when
// "Fill Single Print", a fill level at every tickSize step strictly between them, lowest first.
void scanChartDrawings(int32_t chart, const SettingInputs& inputs, LevelStore& store, StudyInterface* record,
                       HANDLE log);
