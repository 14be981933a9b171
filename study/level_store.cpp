// level_store.cpp: the merge of one level into the LevelStore.
#include "level_store.h"

#include "log_file.h"
#include "study_inputs.h"

namespace {

// A copy that got no buffer is empty while its source is not.
bool copiedWhole(const HostString& copy, const HostString& source) { return !copy.empty() || source.empty(); }

// Files a key that no member holds yet, before `at` in levelNotes. A key copy without a buffer
// would file the level under the empty key in that member alone, so such a level is taken out of
// every member it entered, and the three keep the same keys.
void addLevel(LevelStore& store, std::map<HostString, HostString>::iterator at, const HostString& key,
              const HostString& note, int32_t color) {
    store.levelKeys.push_back(key);
    if (!copiedWhole(store.levelKeys.back(), key)) {
        store.levelKeys.pop_back();
        return;
    }
    // An empty copy that meets a level filed under the empty key makes no node of its own, so
    // a node is taken out only when the map grew (emplace's own answer may say it did not).
    size_t notes = store.levelNotes.size();
    auto noted = store.levelNotes.emplace_hint(at, key, note);
    if (copiedWhole(noted->first, key)) {
        size_t colors = store.levelColors.size();
        auto colored = store.levelColors.emplace(key, color).first;
        if (copiedWhole(colored->first, key)) return;
        if (store.levelColors.size() != colors) store.levelColors.erase(colored);
    }
    if (store.levelNotes.size() != notes) store.levelNotes.erase(noted);
    store.levelKeys.pop_back();
}

}  // namespace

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
        addLevel(store, stored, key, note, color);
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
