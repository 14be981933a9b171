// level_store.cpp: the merge of one level into the LevelStore.
#include "level_store.h"

#include "log_file.h"
#include "study_inputs.h"

HostString getMultilevelSeparator(StudyInterface* record) {
    return HostString(record->inputs.elementAt(inputMultilevelSeparator).textValue());
}

void updateLevels(LevelStore& store, float price, const HostString& note, int32_t color,
                  const HostString& fillText, StudyInterface* record, HANDLE log) {
    HostString key = record->formatPrice(static_cast<double>(price), record->valueFormat);
    logLine(record, log, "updateLevels level[%s] color[%i] text[%s]", key.chars(), color, note.chars());

    // The maps hold exactly the keys of levelKeys, so a key is found in them, not by a walk of
    // the list.
    auto stored = store.levelNotes.lower_bound(key);
    if (stored == store.levelNotes.end() || stored->first != key) {
        store.levelKeys.push_back(key);
        store.levelNotes.emplace_hint(stored, key, note);
        store.levelColors.emplace(key, color);
        return;
    }
    if (note == fillText) return;
    if (stored->second == fillText) {
        stored->second = note;
        store.levelColors[key] = color;
        return;
    }
    // The separator and the note go together first, so the stored note, however long it has
    // grown, is copied once.
    HostString tail = getMultilevelSeparator(record);
    tail.append(note);
    stored->second.append(tail);
}
