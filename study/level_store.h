// level_store.h: LevelStore, the levels of one export keyed by price text, and their merge.
#pragma once

#include "host_string.h"
#include "platform.h"
#include "study_inputs.h"
#include "study_interface.h"
#include "text_copy.h"

#include <cstdint>
#include <deque>
#include <vector>

// One level's key and note in one process-heap block, "key\0note\0", which a join grows
// geometrically, so that the notes joined at one price cost their final length in all. Texts
// are cut at the HostString cap, as copies of them would be.
struct LevelNote {
    char* texts = nullptr;  // the key, its zero, the note, its zero; spare room after them
    uint32_t capacity = 0;  // bytes of the block
    uint32_t keyLength = 0;
    uint32_t noteLength = 0;

    LevelNote() = default;
    LevelNote(LevelNote&& other) noexcept
        : texts(other.texts), capacity(other.capacity), keyLength(other.keyLength), noteLength(other.noteLength) {
        other.texts = nullptr;
    }
    LevelNote(const LevelNote&) = delete;
    LevelNote& operator=(const LevelNote&) = delete;
    ~LevelNote() { freeText(texts); }

    const char* key() const { return texts; }
    const char* note() const { return texts + keyLength + 1; }
};

// A place of the key index: the level's place in levelNotes plus one (0: free) and its key's hash.
struct KeySlot {
    uint32_t level = 0;
    uint32_t hash = 0;
};

// The levels of one export, each key held once. levelNotes and levelColors are in the order in
// which each key was first merged, a level at the same place in both; keySlots finds a key's
// place (open addressing over a power-of-two table, at most half full). The notes lie in a deque,
// which grows by blocks without moving them: a vector would hold its old and its new array at
// once, just when the key index doubles too. The rows are written in byte order of the keys,
// sorted once by levelsInKeyOrder. Nothing in it points into itself, so it moves as its
// containers do.
struct LevelStore {
    std::deque<LevelNote> levelNotes;  // key and note per level
    std::vector<int32_t> levelColors;  // the colour per level, 0x00BBGGRR as it came
    std::vector<KeySlot> keySlots;
    // The merge's own copies of "Single Print Text Fill" and "Multilevel separator", taken at the
    // start of every merge: the host may change or free either input's text inside formatPrice.
    TextCopy fillText;
    TextCopy separator;
};

// One level as its row is written: its texts and colour, with the first eight bytes of its key
// as one number, by which the rows are sorted without reading the texts in most comparisons.
// The texts are the store's, valid until the store next changes.
struct LevelRow {
    uint64_t keyPrefix;
    const char* texts;
    uint32_t keyLength;
    int32_t color;

    const char* key() const { return texts; }
    const char* note() const { return texts + keyLength + 1; }
};

// Every level as a row, in byte order of the keys (strcmp, unsigned bytes). The key index is
// given back first, so that the rows take its room: the store takes no merge after this.
std::vector<LevelRow> levelsInKeyOrder(LevelStore& store);

// The text of "Multilevel separator" now, as textValue gives it ("Unset" when it holds none): the
// input's own text, which a merge copies before it calls the host.
const char* getMultilevelSeparator(const SettingInputs& inputs);

// Merges one level at the price text formatPrice gives for price. A merge first copies the fill
// text and the separator as their inputs hold them then, so that an input changed inside one of
// its callbacks takes effect at the next merge. A new key takes the note and colour; at a known
// key a note equal to the fill text changes nothing, a stored fill text gives way to the note and
// colour, and any other note is joined to the stored one after the separator. A new level whose
// texts get no buffer is dropped, and a join whose buffer cannot grow leaves the note as it was;
// both count as a failed heap allocation. Writes its log line first, whatever the merge does.
void updateLevels(LevelStore& store, float price, const HostString& note, int32_t color, const SettingInputs& inputs,
                  StudyInterface* record, HANDLE log);
// Merges a fill level: updateLevels with the fill text it copies as the note too.
void updateFillLevel(LevelStore& store, float price, int32_t color, const SettingInputs& inputs, StudyInterface* record,
                     HANDLE log);
