// call_steps.cpp: the chart menu item, the full recalculation and the scheduled export check.
#include "call_steps.h"

#include "config_file.h"
#include "export_run.h"
#include "file_handle.h"
#include "log_file.h"
#include "same_studies.h"
#include "time_units.h"

const char menuItemText[] = "Export Tavimor";

namespace {

// A failed add is stored as the host answered it, so that the next step that finds the
// conditions tries again.
void addMenuItem(StudyInterface* record, int32_t& menuItemId) {
    record->menuItemFlag = 1;
    menuItemId = record->addMenuItem(record->chartNumber, menuItemText);
    if (menuItemId < 0) hostLog(record, "Add Menu Item failed");
}

// Whole seconds since midnight, truncated toward zero (so negative before the epoch).
int32_t timeOfDaySeconds(int64_t micros) { return static_cast<int32_t>(micros % microsPerDay / microsPerSecond); }

}  // namespace

void removeMenuOnLastCall(StudyInterface* record, int32_t menuItemId) {
    FileHandle log(openLogForAppend());
    if (!hasSameStudies(record)) record->removeMenuItem(record->chartNumber, menuItemId);
}

void addMenuWhenAlone(StudyInterface* record, int32_t& menuItemId) {
    FileHandle log(openLogForAppend());
    if (hasSameStudies(record) || menuItemId >= 1) return;
    hostLog(record, "exporttavimor::adding menu for study %i,same=%i,menu=%i", record->studyId,
            hasSameStudies(record) ? 1 : 0, menuItemId);
    addMenuItem(record, menuItemId);
}

void recalculateFully(StudyInterface* record, int32_t& menuItemId) {
    FileHandle log(openLogForAppend());
    {
        HostString name = configFileName(record);
        logLine(record, log.handle, "UpdateStartIndex : %i, filename=%s", record->updateStartIndex, name.chars());
    }
    if (isMasterStudy(record) && menuItemId < 1) {
        hostLog(record, "exporttavimor::new master for study %i adding menu", record->studyId);
        addMenuItem(record, menuItemId);
    }
    if (!isMasterStudy(record) && menuItemId > 0) {
        hostLog(record, "exporttavimor::old master for study %i removing menuID", record->studyId);
        menuItemId = -1;
    }
    writeConfig(levelInputBase, levelSlotLimit, record);
}

void checkScheduledExport(StudyInterface* record, const SettingInputs& inputs) {
    record->scheduledTaskFlag = 0;
    int32_t now = timeOfDaySeconds(record->currentTimeMicros);
    int32_t& lastScheduledExport = *record->persistentInt(lastScheduledExportKey);
    // Wide enough that no stored value can overflow the difference.
    int64_t elapsed = 0;
    if (lastScheduledExport == 0) {
        lastScheduledExport = now;
    } else {
        elapsed = static_cast<int64_t>(now) - lastScheduledExport;
        if (elapsed < 0) elapsed += secondsPerDay;
    }
    if (inputs[inputScheduleInterval].intValue() < elapsed) {
        lastScheduledExport = now;
        exportLevels(record, levelInputBase, levelSlotLimit);
    }
    record->scheduledTaskFlag = 1;
}
