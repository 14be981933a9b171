// The merge of levels by price text: the four cases, the separator, the key and the log line.
#include "export_fixture.h"

#include "heap_failures.h"
#include "log_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#ifndef _WIN32
#include "platform_counters.h"
#endif

namespace {

constexpr int32_t red = 0x0000ff, blue = 0xff0000, green = 0x00ff00, white = 0xffffff;

struct Note {
    const char* text;
    int32_t color;
};

using LevelStoreTest = ExportTest;

TEST_F(LevelStoreTest, NotesMergeAtOnePriceByTheFillAndJoinRules) {
    struct Case {
        std::vector<Note> calls;
        const char* note;
        int32_t color;
    };
    const Case cases[] = {
        {{{"A", red}, {"B", blue}}, "A/B", red},
        {{{"B", blue}, {"A", red}}, "B/A", blue},
        {{{"*", red}, {"B", blue}}, "B", blue},
        {{{"A", red}, {"*", blue}}, "A", red},
        {{{"*", red}, {"*", blue}}, "*", red},
        {{{"*", red}, {"B", blue}, {"*", green}, {"D", white}}, "B/D", blue},
        {{{"A", red}, {"A", blue}}, "A/A", red},
        {{{"A", red}, {"", blue}}, "A/", red},
        {{{"", red}, {"B", blue}}, "/B", red},
        {{{"", red}, {"", blue}}, "/", red},
        {{{"A", red}, {"B", blue}, {"D", green}}, "A/B/D", red},
        {{{"*", red}, {"", blue}, {"B", green}}, "/B", blue},
        {{{" *", red}, {"B", blue}}, " */B", red},  // only the fill text itself is a fill note
    };
    for (const Case& c : cases) {
        LevelStore store;
        for (const Note& call : c.calls) merge(store, 100, call.text, call.color);
        std::string calls;
        for (const Note& call : c.calls) calls += std::string("[") + call.text + "]";
        EXPECT_EQ(keysOf(store), std::vector<std::string>{"100.00"}) << calls;
        EXPECT_EQ(noteOf(store, "100.00"), c.note) << calls;
        EXPECT_EQ(levelColor(store, "100.00"), c.color) << calls;
    }
}

TEST_F(LevelStoreTest, TheHostsPriceTextDecidesWhichPricesAreOneLevel) {
    LevelStore twoDecimals;
    merge(twoDecimals, 100.004f, "A", red);
    merge(twoDecimals, 100.001f, "B", blue);
    EXPECT_EQ(keysOf(twoDecimals), std::vector<std::string>{"100.00"});
    EXPECT_EQ(noteOf(twoDecimals, "100.00"), "A/B");

    host.chart(1)->valueFormat = 3;
    LevelStore threeDecimals;
    merge(threeDecimals, 100.004f, "A", red);
    merge(threeDecimals, 100.001f, "B", blue);
    merge(threeDecimals, 100.004f, "D", green);
    EXPECT_EQ(keysOf(threeDecimals), (std::vector<std::string>{"100.004", "100.001"}));  // first seen first
    EXPECT_EQ(noteOf(threeDecimals, "100.004"), "A/D");
    EXPECT_EQ(noteOf(threeDecimals, "100.001"), "B");
}

TEST_F(LevelStoreTest, TheSeparatorIsTheInputsTextOrUnset) {
    struct Case {
        std::optional<const char*> separator;  // no value: the empty text
        const char* joined;
    };
    const Case cases[] = {{"--", "A--B"}, {nullptr, "AUnsetB"}, {std::nullopt, "AB"}};
    for (const Case& c : cases) {
        if (c.separator)
            setText(inputMultilevelSeparator, *c.separator);
        else
            setEmptyText(inputMultilevelSeparator);
        LevelStore store;
        merge(store, 1, "A", red);
        merge(store, 1, "B", red);
        EXPECT_EQ(noteOf(store, "1.00"), c.joined);
    }
}

// The merges of one export share the references its head took; each merge reads the separator as
// its input holds it at that moment.
TEST_F(LevelStoreTest, EachMergeReadsTheSeparatorAsItsInputHoldsItThen) {
    LevelStore store;
    run([&](StudyInterface* record) {
        SettingInputs inputs = takeSettingInputs(record);
        auto mergeNote = [&](const char* note) {
            updateLevels(store, 1, HostString(note), red, inputs, record, INVALID_HANDLE_VALUE);
        };
        mergeNote("A");
        mergeNote("B");
        input(inputMultilevelSeparator).setText("+");
        mergeNote("C");
    });
    EXPECT_EQ(noteOf(store, "1.00"), "A/B+C");
}

// The rows' order is the byte order of the whole key text: keys that share their first eight
// bytes, shorter keys, the empty key and bytes above 0x7f, first, within and past the first eight.
// A hex escape takes every hex digit after it, so a digit after 0xff is written as one too:
// "\xff\x31" is 0xff and '1'.
TEST_F(LevelStoreTest, LevelsInKeyOrderAreInByteOrderOfTheKeys) {
    static const char* const texts[] = {
        "9.75",      "10.5",     "123456789", "12345678",     "12345678a",       "1234567", "",
        "Z",         "a",        "\xff\x31",  "\xff",         "\xff\x30",        "1\xff",   "12345679",
        "123456780", "1234567z", "10.25",     "12345678\x80", "12345678\xff\x31"};
    host.instanceOf(1, 1)->record.formatPrice = [](double price, int32_t) {
        return HostString(texts[static_cast<size_t>(price)]);
    };
    LevelStore store;
    for (size_t i = 0; i < std::size(texts); ++i) merge(store, static_cast<float>(i), "N", red);
    std::vector<std::string> expected(std::begin(texts), std::end(texts));
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; });
    std::vector<std::string> ordered;
    for (const LevelRow& row : levelsInKeyOrder(store)) ordered.emplace_back(row.key());
    EXPECT_EQ(ordered, expected);
}

// The store points nowhere into itself: moved, it goes on merging and finding its levels.
TEST_F(LevelStoreTest, AMovedStoreKeepsItsLevels) {
    LevelStore first;
    for (int32_t i = 0; i < 40; ++i) merge(first, static_cast<float>(i), "A", i);
    LevelStore moved(std::move(first));
    merge(moved, 3, "B", red);
    LevelStore assigned;
    merge(assigned, 99, "gone", red);
    assigned = std::move(moved);
    merge(assigned, 4, "C", red);
    EXPECT_EQ(noteOf(assigned, "3.00"), "A/B");
    EXPECT_EQ(noteOf(assigned, "4.00"), "A/C");
    EXPECT_EQ(levelColor(assigned, "39.00"), 39);
    EXPECT_EQ(noteOf(assigned, "99.00"), "(no level)");
    EXPECT_EQ(assigned.levelNotes.size(), 40u);
}

TEST_F(LevelStoreTest, EveryMergeIsLoggedWithWhatCameIn) {
    emptyLogFile();
    LevelStore store;
    merge(store, 4500.25f, "Title No 1", 0xff00ff);
    merge(store, 4500.25f, "*", red);  // changes nothing, still logged
    EXPECT_EQ(logLines(), (std::vector<std::string>{"updateLevels level[4500.25] color[16711935] text[Title No 1]",
                                                    "updateLevels level[4500.25] color[255] text[*]"}));
    setYesNo(inputLogToFile, false);
    merge(store, 4500.25f, "B", red);
    EXPECT_EQ(logLines().size(), 2u);
}

#ifndef _WIN32
// With "Log to file" No, a merge formats no log line; its copies of the separator and the fill
// text reuse the buffers of the merge before.
TEST_F(LevelStoreTest, AMergeThatChangesNothingMakesOnlyItsKeyWhenNotLogging) {
    setYesNo(inputLogToFile, false);
    LevelStore store;
    merge(store, 100, "A", red);
    run([&](StudyInterface* record) {
        HostString note("*");
        uint64_t before = platformCounters().heapAllocs;
        updateLevels(store, 100, note, blue, takeSettingInputs(record), record, INVALID_HANDLE_VALUE);
        EXPECT_EQ(platformCounters().heapAllocs - before, 1u);
    });
}

// Whichever heap allocation of a merge fails, every level stays whole: a new one is there with its
// note or not at all, a join gives the whole joined note or leaves the note as it was, and the
// failure is counted, so that the export can tell a thinned result from a whole one. (A note copy
// that fails on its way in is empty.)
TEST_F(LevelStoreTest, AFailedAllocationLeavesEveryLevelWholeAndIsCounted) {
    setYesNo(inputLogToFile, false);
    bool hit = true;
    for (uint64_t n = 1; hit; ++n) {
        SCOPED_TRACE(n);
        LevelStore store;
        merge(store, 1, "A", red);
        uint64_t failures = heapFailureCount();
        platformCounters().failHeapAllocAt = platformCounters().heapAllocs + n;
        merge(store, 2, "B", blue);
        merge(store, 1, "C", blue);
        hit = platformCounters().heapAllocs >= platformCounters().failHeapAllocAt;
        platformCounters().failHeapAllocAt = 0;
        if (hit) {
            EXPECT_EQ(heapFailureCount(), failures + 1);
        }
        std::string joined = noteOf(store, "1.00");
        EXPECT_TRUE(joined == "A/C" || joined == "A" || joined == "A/") << joined;
        EXPECT_EQ(levelColor(store, "1.00"), red);
        for (const LevelNote& level : store.levelNotes) {
            std::string key = level.key(), note = level.note();
            EXPECT_EQ(level.keyLength, key.size());
            EXPECT_EQ(level.noteLength, note.size());
            // A price text that gets no buffer files its level under the empty key.
            if (key != "1.00") {
                EXPECT_TRUE(note == "B" || note == "C" || note.empty()) << key << ": " << note;
            }
        }
    }
}

// A note that grows by joins takes a larger block only now and then, each twice the last: a
// thousand joins cost their texts' copies into place, not a copy of the whole note each.
TEST_F(LevelStoreTest, JoinsGrowTheNoteGeometrically) {
    setYesNo(inputLogToFile, false);
    LevelStore store;
    merge(store, 1, "L", red);
    uint64_t before = platformCounters().heapAllocs;
    const uint64_t joins = 1000;
    for (uint64_t i = 0; i < joins; ++i) merge(store, 1, "L", red);
    // Each merge makes its note copy and the key, its separator and fill text copies reuse their
    // buffers; the note's block grows about log2(2000) times.
    EXPECT_LE(platformCounters().heapAllocs - before, 2 * joins + 12);
    std::string expected = "L";
    for (uint64_t i = 0; i < joins; ++i) expected += "/L";
    EXPECT_EQ(noteOf(store, "1.00"), expected);
    EXPECT_LE(store.levelNotes[0].capacity, 2 * (store.levelNotes[0].keyLength + expected.size() + 2));
}
#endif

}  // namespace
