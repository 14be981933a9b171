// level_store.h: LevelStore, the levels of one export keyed by price text, and their merge.
#pragma once

#include "host_string.h"
#include "platform.h"
#include "study_interface.h"

#include <cstdint>
#include <deque>
#include <map>

// The note of one level, and its colour (0x00BBGGRR as it came) beside it in the same map node.
struct LevelNote {
    HostString text;
    int32_t color = 0;

    LevelNote() = default;
    LevelNote(const HostString& note, int32_t noteColor) : text(note), color(noteColor) {}
    const char* chars() const { return text.chars(); }
};

inline bool operator==(const LevelNote& a, const LevelNote& b) { return a.text == b.text && a.color == b.color; }
inline bool operator!=(const LevelNote& a, const LevelNote& b) { return !(a == b); }

using LevelNoteMap = std::map<HostString, LevelNote>;

// The colours of the levels by key, kept in the nodes of the notes they point at.
struct LevelColors {
    LevelNoteMap* notes;

    int32_t& operator[](const HostString& key) { return (*notes)[key].color; }
    int32_t& at(const HostString& key) { return notes->at(key).color; }
    int32_t at(const HostString& key) const { return notes->at(key).color; }
};

// The levels of one export. levelKeys and levelNotes hold the same keys, each its own copies: a
// level enters both or neither. levelNotes orders its keys by byte order of the text, as the rows
// are written. A level's colour shares its note's node, so that it costs no second key copy, node
// or search; levelColors reaches it by key. The list is a deque, as growing a vector would copy
// every key text it holds.
struct LevelStore {
    std::deque<HostString> levelKeys;  // in the order each key was first merged
    LevelNoteMap levelNotes;           // key to note and colour
    LevelColors levelColors{&levelNotes};

    // A copy's levelColors reaches the colours of its own notes.
    LevelStore() = default;
    LevelStore(const LevelStore& other) : levelKeys(other.levelKeys), levelNotes(other.levelNotes) {}
    LevelStore& operator=(const LevelStore& other) {
        levelKeys = other.levelKeys;
        levelNotes = other.levelNotes;
        return *this;
    }
};

// The text of "Multilevel separator" as textValue gives it ("Unset" when it holds none).
HostString getMultilevelSeparator(StudyInterface* record);

// Merges one level at the price text formatPrice gives for price. A new key takes the note and
// colour; at a known key a note equal to fillText changes nothing, a stored fillText gives way
// to the note and colour, and any other note is joined to the stored one after the separator.
// A new level whose key cannot be copied into both members is dropped. Writes its log line
// first, whatever the merge does.
void updateLevels(LevelStore& store, float price, const HostString& note, int32_t color, const HostString& fillText,
                  StudyInterface* record, HANDLE log);
