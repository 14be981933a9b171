// level_store.cpp: the merge of one level into the LevelStore, and the key order of its rows.
#include "level_store.h"

#include "heap_failures.h"
#include "log_file.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest block: a key and a note of the HostString cap, with their zeros.
constexpr uint64_t largestBlock = 2 * static_cast<uint64_t>(hostStringLengthCap) + 2;

// A text's length as the store keeps it: cut at the HostString cap, which fits 32 bits.
uint32_t textLength(const char* text) { return static_cast<uint32_t>(cappedLength(text)); }

// A process-heap block of size bytes; NULL, counted as a failed allocation, when the heap has none.
char* allocateBlock(uint64_t size) {
    char* block = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<size_t>(size)));
    if (block == nullptr) countHeapFailure();
    return block;
}

// FNV-1a over the key's bytes.
uint32_t keyHash(const char* key, uint32_t length) {
    uint32_t hash = 2166136261u;
    for (uint32_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(key[i])) * 16777619u;
    return hash;
}

// The place in keySlots of the slot that holds the key, or of the free slot where it belongs.
size_t slotAt(const LevelStore& store, const char* key, uint32_t length, uint32_t hash) {
    size_t mask = store.keySlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const KeySlot& slot = store.keySlots[at];
        if (slot.level == 0) return at;
        const LevelNote& level = store.levelNotes[slot.level - 1];
        if (slot.hash == hash && level.keyLength == length && memcmp(level.key(), key, length) == 0) return at;
    }
}

// Doubles the key index once it would be more than half full.
void growKeySlots(LevelStore& store) {
    size_t needed = 2 * (store.levelNotes.size() + 1);
    if (store.keySlots.size() >= needed) return;
    std::vector<KeySlot> slots(std::max<size_t>(16, 2 * store.keySlots.size()));
    size_t mask = slots.size() - 1;
    for (const KeySlot& slot : store.keySlots) {
        if (slot.level == 0) continue;
        size_t at = slot.hash & mask;
        while (slots[at].level != 0) at = (at + 1) & mask;
        slots[at] = slot;
    }
    store.keySlots.swap(slots);
}

// Files a new level under the key. A level whose block the heap cannot give is dropped.
void addLevel(LevelStore& store, const char* key, uint32_t keyLength, uint32_t hash, const char* note, int32_t color) {
    uint32_t noteLength = textLength(note);
    LevelNote level;
    uint64_t size = static_cast<uint64_t>(keyLength) + noteLength + 2;
    level.texts = allocateBlock(size);
    if (level.texts == nullptr) return;
    level.capacity = static_cast<uint32_t>(size);
    level.keyLength = keyLength;
    level.noteLength = noteLength;
    memcpy(level.texts, key, keyLength);
    level.texts[keyLength] = '\0';
    memcpy(level.texts + keyLength + 1, note, noteLength);
    level.texts[keyLength + 1 + noteLength] = '\0';

    growKeySlots(store);
    size_t slot = slotAt(store, key, keyLength, hash);
    store.levelNotes.push_back(std::move(level));
    store.levelColors.push_back(color);
    store.keySlots[slot] = KeySlot{static_cast<uint32_t>(store.levelNotes.size()), hash};
}

// Makes room for a note of noteLength bytes, growing the block geometrically; false, with the
// block as it was, when the heap cannot give a larger one.
bool reserveNote(LevelNote& level, uint64_t noteLength) {
    uint64_t needed = level.keyLength + noteLength + 2;
    if (needed <= level.capacity) return true;
    uint64_t size = std::min(std::max(needed, 2 * static_cast<uint64_t>(level.capacity)), largestBlock);
    char* block = allocateBlock(size);
    if (block == nullptr) return false;
    memcpy(block, level.texts, level.keyLength + level.noteLength + 2);
    freeText(level.texts);
    level.texts = block;
    level.capacity = static_cast<uint32_t>(size);
    return true;
}

// Appends the separator and the note to the stored note, the whole cut at the HostString cap. A
// note whose block cannot grow stays as it was.
void joinNote(LevelNote& level, const char* separator, const char* note) {
    uint32_t separatorLength = textLength(separator);
    uint32_t added = textLength(note);
    uint64_t length =
        std::min<uint64_t>(static_cast<uint64_t>(level.noteLength) + separatorLength + added, hostStringLengthCap);
    if (length == level.noteLength || !reserveNote(level, length)) return;
    char* end = level.texts + level.keyLength + 1 + level.noteLength;
    uint32_t room = static_cast<uint32_t>(length) - level.noteLength;
    uint32_t first = std::min(separatorLength, room);
    memcpy(end, separator, first);
    memcpy(end + first, note, room - first);
    end[room] = '\0';
    level.noteLength = static_cast<uint32_t>(length);
}

// The note replaced by the text. A note that cannot have a block of its size is empty, as an
// assignment that gets no buffer leaves its string.
void replaceNote(LevelNote& level, const char* note) {
    uint32_t length = textLength(note);
    level.noteLength = 0;
    level.texts[level.keyLength + 1] = '\0';
    if (!reserveNote(level, length)) return;
    memcpy(level.texts + level.keyLength + 1, note, length);
    level.texts[level.keyLength + 1 + length] = '\0';
    level.noteLength = length;
}

// The first eight bytes of a key as one number: the big-endian number orders as the bytes do,
// and zeros fill a shorter key.
uint64_t keyPrefix(const LevelNote& level) {
    uint64_t prefix = 0;
    for (uint32_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < level.keyLength ? static_cast<unsigned char>(level.texts[i]) : 0u);
    return prefix;
}

}  // namespace

std::vector<LevelRow> levelsInKeyOrder(LevelStore& store) {
    store.keySlots = std::vector<KeySlot>();
    std::vector<LevelRow> rows(store.levelNotes.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelNote& level = store.levelNotes[i];
        rows[i] = {keyPrefix(level), level.texts, level.keyLength, store.levelColors[i]};
    }
    // Two keys with the same first eight bytes are both at least that long, or equal.
    std::sort(rows.begin(), rows.end(), [](const LevelRow& a, const LevelRow& b) {
        if (a.keyPrefix != b.keyPrefix) return a.keyPrefix < b.keyPrefix;
        return a.keyLength >= 8 && b.keyLength >= 8 && strcmp(a.texts + 8, b.texts + 8) < 0;
    });
    return rows;
}

const char* getMultilevelSeparator(const SettingInputs& inputs) { return inputs[inputMultilevelSeparator].textValue(); }

namespace {

// Takes the texts that every merge begins with, before it calls the host.
void copyMergeTexts(LevelStore& store, const SettingInputs& inputs) {
    store.fillText.assign(inputs[inputFillText].textValue());
    store.separator.assign(getMultilevelSeparator(inputs));
}

// The merge after its texts were copied; note is the caller's text or the store's fill text.
void mergeLevel(LevelStore& store, float price, const char* note, int32_t color, StudyInterface* record, HANDLE log) {
    HostString key = record->formatPrice(static_cast<double>(price), record->valueFormat);
    logLine(record, log, "updateLevels level[%s] color[%i] text[%s]", key.chars(), color, note);

    uint32_t keyLength = textLength(key.chars());
    uint32_t hash = keyHash(key.chars(), keyLength);
    uint32_t place = store.keySlots.empty() ? 0 : store.keySlots[slotAt(store, key.chars(), keyLength, hash)].level;
    if (place == 0) {
        addLevel(store, key.chars(), keyLength, hash, note, color);
        return;
    }
    LevelNote& level = store.levelNotes[place - 1];
    const char* fillText = store.fillText.chars();
    if (strcmp(note, fillText) == 0) return;
    if (strcmp(level.note(), fillText) == 0) {
        replaceNote(level, note);
        store.levelColors[place - 1] = color;
        return;
    }
    joinNote(level, store.separator.chars(), note);
}

}  // namespace

void updateLevels(LevelStore& store, float price, const HostString& note, int32_t color, const SettingInputs& inputs,
                  StudyInterface* record, HANDLE log) {
    copyMergeTexts(store, inputs);
    mergeLevel(store, price, note.chars(), color, record, log);
}

void updateFillLevel(LevelStore& store, float price, int32_t color, const SettingInputs& inputs, StudyInterface* record,
                     HANDLE log) {
    copyMergeTexts(store, inputs);
    mergeLevel(store, price, store.fillText.chars(), color, record, log);
}
