// level_store.cpp: the merge of one level into the LevelStore.
#include "level_store.h"

#include "log_file.h"
#include "study_inputs.h"

#include <tuple>

namespace {

// A copy that got no buffer is empty while its source is not.
bool copiedWhole(const HostString& copy, const HostString& source) { return !copy.empty() || source.empty(); }

// Files a key that neither member holds yet, before `at` in levelNotes. A key copy without a
// buffer would file the level under the empty key in one member alone, so such a level is taken
// out of the member it entered, and the two keep the same keys.
void addLevel(LevelStore& store, LevelNoteMap::iterator at, const HostString& key, const HostString& note,
              int32_t color) {
    store.levelKeys.push_back(key);
    if (!copiedWhole(store.levelKeys.back(), key)) {
        store.levelKeys.pop_back();
        return;
    }
    size_t notes = store.levelNotes.size();
    auto noted = store.levelNotes.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(key),
                                               std::forward_as_tuple(note, color));
    if (copiedWhole(noted->first, key)) return;
    // An empty copy that met a level filed under the empty key made no node of its own.
    if (store.levelNotes.size() != notes) store.levelNotes.erase(noted);
    store.levelKeys.pop_back();
}

}  // namespace

HostString getMultilevelSeparator(StudyInterface* record) {
    return HostString(record->inputs.elementAt(inputMultilevelSeparator).textValue());
}

void updateLevels(LevelStore& store, float price, const HostString& note, int32_t color, const HostString& fillText,
                  StudyInterface* record, HANDLE log) {
    HostString key = record->formatPrice(static_cast<double>(price), record->valueFormat);
    logLine(record, log, "updateLevels level[%s] color[%i] text[%s]", key.chars(), color, note.chars());

    // levelNotes holds exactly the keys of levelKeys, so a key is found in it, not by a walk of
    // the list.
    auto stored = store.levelNotes.lower_bound(key);
    if (stored == store.levelNotes.end() || stored->first != key) {
        addLevel(store, stored, key, note, color);
        return;
    }
    LevelNote& level = stored->second;
    if (note == fillText) return;
    if (level.text == fillText) {
        level.text = note;
        level.color = color;
        return;
    }
    // The separator and the note go together first, so the stored note, however long it has
    // grown, is copied once.
    HostString tail = getMultilevelSeparator(record);
    tail.append(note);
    level.text.append(tail);
}
