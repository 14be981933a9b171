// call_steps.h: the steps of every call but the defaults call: the chart menu item shared by the
// same-named instances, the full recalculation and the scheduled export check.
//
// menuItemId is the instance's persistent int 1: 0 for no item yet, a positive ID for the item it
// holds, negative for a failed add or an item a former master let go (-1). Below 1 counts as none.
// Steps 1 to 3 hold the log file open for appending from their start to their end.
#pragma once

#include "study_inputs.h"
#include "study_interface.h"

#include <cstdint>

extern const char menuItemText[];  // "Export Tavimor"

// Step 1, on the last call: removes the stored item, whatever it holds, unless another study of
// this name is on the chart. menuItemId keeps its value.
void removeMenuOnLastCall(StudyInterface* record, int32_t menuItemId);
// Step 2, at current index 0: the only study of its name adds the item when it holds none.
void addMenuWhenAlone(StudyInterface* record, int32_t& menuItemId);
// Step 3, on a full recalculation: the master adds the item when it holds none, any other
// instance lets its item go (the item stays on the chart, unanswered), and the config file is
// rewritten.
void recalculateFully(StudyInterface* record, int32_t& menuItemId);
// Step 5, while "Scheduled task" is Yes: exports when more than "Schedule interval" seconds of
// the time of day have passed since the last scheduled export, across midnight too. The first
// check after persistent int 2 was 0 only records the time.
void checkScheduledExport(StudyInterface* record, const SettingInputs& inputs);
