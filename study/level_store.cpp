// level_store.cpp: the merge of one level into the LevelStore, and the key order of its rows.
#include "level_store.h"

#include "heap_failures.h"
#include "log_file.h"
#include "study_inputs.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest block: a key and a note of the HostString cap, with their zeros.
constexpr uint64_t largestBlock = 2 * static_cast<uint64_t>(hostStringLengthCap) + 2;

uint32_t cappedLength(const char* text) {
    size_t n = strlen(text);
    return static_cast<uint32_t>(n < hostStringLengthCap ? n : hostStringLengthCap);
}

// A process-heap block of size bytes; NULL, counted as a failed allocation, when the heap has none.
char* allocateBlock(uint64_t size) {
    char* block = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<size_t>(size)));
    if (block == nullptr) countHeapFailure();
    return block;
}

// Files a new level under the key. A level whose block the heap cannot give is dropped.
void addLevel(LevelStore& store, std::set<LevelEntry, KeyLess>::iterator at, const LevelEntry& probe,
              const HostString& note, int32_t color) {
    uint32_t noteLength = cappedLength(note.chars());
    LevelNote level;
    uint64_t size = static_cast<uint64_t>(probe.keyLength) + noteLength + 2;
    level.texts = allocateBlock(size);
    if (level.texts == nullptr) return;
    level.capacity = static_cast<uint32_t>(size);
    level.keyLength = probe.keyLength;
    level.noteLength = noteLength;
    memcpy(level.texts, probe.key, probe.keyLength);
    level.texts[probe.keyLength] = '\0';
    memcpy(level.texts + probe.keyLength + 1, note.chars(), noteLength);
    level.texts[probe.keyLength + 1 + noteLength] = '\0';

    LevelEntry entry = probe;
    entry.key = level.texts;
    entry.level = static_cast<uint32_t>(store.levelNotes.size());
    store.levelNotes.push_back(std::move(level));
    store.levelColors.push_back(color);
    store.keyTree.insert(at, entry);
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

// The stored note, then each of the texts, as one text cut at the HostString cap. A note whose
// block cannot grow stays as it was.
void joinNote(LevelNote& level, const char* separator, const char* note) {
    uint32_t separatorLength = cappedLength(separator);
    uint32_t added = cappedLength(note);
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
    uint32_t length = cappedLength(note);
    level.noteLength = 0;
    level.texts[level.keyLength + 1] = '\0';
    if (!reserveNote(level, length)) return;
    memcpy(level.texts + level.keyLength + 1, note, length);
    level.texts[level.keyLength + 1 + length] = '\0';
    level.noteLength = length;
}

// The first eight bytes of a key as one number, so that most comparisons read no key text: the
// big-endian number orders as the bytes do, and zeros fill a shorter key.
uint64_t keyPrefix(const char* key, uint32_t length) {
    uint64_t prefix = 0;
    for (uint32_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < length ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

LevelEntry probeOf(const char* key) {
    LevelEntry probe;
    probe.keyLength = cappedLength(key);
    probe.key = key;
    probe.prefix = keyPrefix(key, probe.keyLength);
    return probe;
}

}  // namespace

LevelNote& LevelNote::operator=(LevelNote&& other) noexcept {
    if (this == &other) return *this;
    freeText(texts);
    texts = other.texts;
    capacity = other.capacity;
    keyLength = other.keyLength;
    noteLength = other.noteLength;
    other.texts = nullptr;
    return *this;
}

bool KeyLess::operator()(const LevelEntry& a, const LevelEntry& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return a.keyLength >= 8 && b.keyLength >= 8 && strcmp(a.key + 8, b.key + 8) < 0;
}

const LevelNote* findLevel(const LevelStore& store, const char* key) {
    auto found = store.keyTree.find(probeOf(key));
    return found == store.keyTree.end() ? nullptr : &store.levelNotes[found->level];
}

int32_t levelColor(const LevelStore& store, const char* key) {
    return store.levelColors[static_cast<size_t>(findLevel(store, key) - store.levelNotes.data())];
}

std::vector<uint32_t> levelsInKeyOrder(const LevelStore& store) {
    std::vector<uint32_t> levels;
    levels.reserve(store.keyTree.size());
    for (const LevelEntry& entry : store.keyTree) levels.push_back(entry.level);
    return levels;
}

HostString getMultilevelSeparator(StudyInterface* record) {
    return HostString(record->inputs.elementAt(inputMultilevelSeparator).textValue());
}

void updateLevels(LevelStore& store, float price, const HostString& note, int32_t color, const HostString& fillText,
                  StudyInterface* record, HANDLE log) {
    HostString key = record->formatPrice(static_cast<double>(price), record->valueFormat);
    logLine(record, log, "updateLevels level[%s] color[%i] text[%s]", key.chars(), color, note.chars());

    LevelEntry probe = probeOf(key.chars());
    auto at = store.keyTree.lower_bound(probe);
    if (at == store.keyTree.end() || KeyLess()(probe, *at)) {
        addLevel(store, at, probe, note, color);
        return;
    }
    LevelNote& level = store.levelNotes[at->level];
    if (note == fillText) return;
    if (strcmp(level.note(), fillText.chars()) == 0) {
        replaceNote(level, note.chars());
        at->key = level.texts;
        store.levelColors[at->level] = color;
        return;
    }
    HostString separator = getMultilevelSeparator(record);
    joinNote(level, separator.chars(), note.chars());
    at->key = level.texts;
}
