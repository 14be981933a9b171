// study_function.cpp: scsf_ExportTavimor: the head of every call, the defaults call and the
// per-call steps in their order.
#include "study_function.h"

#include "call_steps.h"
#include "export_run.h"
#include "input_declarations.h"
#include "study_inputs.h"

namespace {

// Each condition is read when its turn comes: an earlier step may have changed what a later one
// tests, and no step ends the call early.
void runCallSteps(StudyInterface* record, const SettingInputs& inputs, int32_t& menuItemId) {
    if (record->isLastCall != 0) removeMenuOnLastCall(record, menuItemId);
    if (record->currentIndex == 0) addMenuWhenAlone(record, menuItemId);
    if (record->updateStartIndex == 0) recalculateFully(record, menuItemId);
    if (record->chosenMenuItemId != 0 && record->chosenMenuItemId == menuItemId)
        exportLevels(record, levelInputBase, levelSlotLimit);
    if (inputs[inputScheduledTask].yesNoValue()) checkScheduledExport(record, inputs);
}

}  // namespace

TAVIMOR_EXPORT void scsf_ExportTavimor(StudyInterface* record) {
    // No exception may reach the host. Every handle and text of the call is held by an owning
    // local, so unwinding to here releases them all.
    try {
        SettingInputs inputs = takeSettingInputs(record);
        int32_t& menuItemId = *record->persistentInt(menuItemIdKey);
        if (record->isDefaultsCall != 0)
            declareStudy(record, inputs);
        else
            runCallSteps(record, inputs, menuItemId);
    } catch (...) {
    }
}
