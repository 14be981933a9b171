// level_store.h: LevelStore, the levels of one export keyed by price text, and their merge.
#pragma once

#include "host_string.h"
#include "platform.h"
#include "study_interface.h"

#include <cstdint>
#include <deque>
#include <map>

// The levels of one export. The three members hold the same keys, each its own copies: a level
// enters all three or none. The maps order their keys by byte order of the text, as the rows are
// written. The list is a deque, as growing a vector would copy every key text it holds.
struct LevelStore {
    std::deque<HostString> levelKeys;              // in the order each key was first merged
    std::map<HostString, HostString> levelNotes;   // key to note
    std::map<HostString, int32_t> levelColors;     // key to colour, 0x00BBGGRR as it came
};

// The text of "Multilevel separator" as textValue gives it ("Unset" when it holds none).
HostString getMultilevelSeparator(StudyInterface* record);

// Merges one level at the price text formatPrice gives for price. A new key takes the note and
// colour; at a known key a note equal to fillText changes nothing, a stored fillText gives way
// to the note and colour, and any other note is joined to the stored one after the separator.
// A new level whose key cannot be copied into every member is dropped. Writes its log line
// first, whatever the merge does.
void updateLevels(LevelStore& store, float price, const HostString& note, int32_t color,
                  const HostString& fillText, StudyInterface* record, HANDLE log);
