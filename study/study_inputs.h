// study_inputs.h: where each input of the study lives in the host's input array.
#pragma once

#include "study_interface.h"

#include <cstdint>

// The 15 settings, by index.
enum SettingInput : int32_t {
    inputSymbol = 0,
    inputExportFileName = 1,
    inputForegroundColor = 2,
    inputTextAlign = 3,
    inputChartsWithGraph = 4,
    inputHighSuffix = 5,
    inputLowSuffix = 6,
    inputFillText = 7,
    inputImportSinglePrint = 8,
    inputImportLine = 9,
    inputFillSinglePrint = 10,
    inputMultilevelSeparator = 11,
    inputLogToFile = 12,
    inputScheduledTask = 13,
    inputScheduleInterval = 14,
    settingInputCount = 15,
};

// Level slot k (1..28) is the triple of inputs levelInputBase + 3k, + 3k + 1, + 3k + 2; slots
// are read while k is below levelSlotLimit. Input 12 itself belongs to no slot.
constexpr int32_t levelInputBase = 12;
constexpr int32_t levelSlotLimit = 29;

// One setting taken anew through elementAt, which asks the host's fetch while the elements are
// missing. Only the head of a call or an export, and "Log to file" before each log line, take
// settings this way; everything else reads the references the head took.
inline StudyInput& settingInput(StudyInterface* record, SettingInput index) { return record->inputs.elementAt(index); }

// References to inputs 0 to 14, taken in index order at the head of a call or an export and used
// to its end: every operation that reads a setting is handed them.
struct SettingInputs {
    StudyInput* at[settingInputCount];
    StudyInput& operator[](SettingInput index) const { return *at[index]; }
};

inline SettingInputs takeSettingInputs(StudyInterface* record) {
    SettingInputs inputs;
    for (int32_t i = 0; i < settingInputCount; ++i) inputs.at[i] = &settingInput(record, static_cast<SettingInput>(i));
    return inputs;
}

// The three inputs of one level slot: its note, its colour and its price source.
struct LevelSlot {
    StudyInput& note;
    StudyInput& color;
    StudyInput& priceSource;
};

// Takes the slot's inputs in order (note, colour, price source), each through elementAt.
inline LevelSlot levelSlot(StudyInterface* record, int32_t base, int32_t k) {
    StudyInput& note = record->inputs.elementAt(base + 3 * k);
    StudyInput& color = record->inputs.elementAt(base + 3 * k + 1);
    StudyInput& priceSource = record->inputs.elementAt(base + 3 * k + 2);
    return {note, color, priceSource};
}
