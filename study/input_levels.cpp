// input_levels.cpp: the level slots read through their subgraph values.
#include "input_levels.h"

#include "log_file.h"

float subgraphPrice(const SubgraphRef& request, SubgraphValues& values, StudyInterface* record) {
    int32_t index = request.chartNumber == record->chartNumber ? record->currentIndex : values.size - 1;
    return values.elementAt(index);
}

void processStudyInputsDirectly(int32_t position, const SettingInputs& inputs, LevelStore& store,
                                StudyInterface* record, HANDLE log, int32_t levelInputBase, int32_t levelSlotLimit) {
    logLine(record, log, "processStudyInputsDirectly:idx=%i", position);
    // One set of values for every slot: the host writes into it what each request gives.
    SubgraphValues values;
    // Slot numbers start at 1 and the limit is exclusive, so a limit of 29 visits slots 1 to 28.
    for (int32_t k = 1; k < levelSlotLimit; ++k) {
        LevelSlot slot = levelSlot(record, levelInputBase, k);
        if (!slot.priceSource.isSubgraphRefSet()) continue;
        logLine(record, log, "processStudyInputsDirectly: Processing input %i, text=[%s], color=%i", k,
                slot.note.textValue(), slot.color.colorValue());
        SubgraphRef request = slot.priceSource.subgraphRefValue();
        record->fetchSubgraphValues(&request, &values);
        // Without this test, an empty result from another chart would make subgraphPrice ask for
        // index 0 - 1 = -1.
        if (values.size < 1) continue;
        float price = subgraphPrice(request, values, record);
        // The merge and the log line after it use this copy, because the host may change an
        // input's text inside formatPrice.
        HostString note;
        note.format("%s", slot.note.textValue());
        int32_t color = slot.color.colorValue();
        // Slots whose prices format alike share one level: with separator "/", notes "A" then "B"
        // become "A/B" in the first slot's color, unless either is the fill text.
        updateLevels(store, price, note, color, inputs, record, log);
        // Written whatever the merge did, even when it left the store unchanged.
        logLine(record, log, "processStudyInputsDirectly: Updated level [%0.2f] text=[%s] color=%i",
                static_cast<double>(price), note.chars(), color);
    }
}
