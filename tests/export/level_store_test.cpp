// The merge of levels by price text: the four cases, the separator, the key and the log line.
#include "export_fixture.h"

#include "log_file.h"

#include <algorithm>
#ifndef _WIN32
#include "platform_counters.h"
#endif

namespace {

constexpr int32_t red = 0x0000ff, blue = 0xff0000, green = 0x00ff00, white = 0xffffff;

struct Note {
    const char* text;
    int32_t color;
};

std::vector<std::string> keysOf(const LevelStore& store) {
    std::vector<std::string> keys;
    for (const HostString& key : store.levelKeys) keys.emplace_back(key.chars());
    return keys;
}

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
        EXPECT_STREQ(store.levelNotes[HostString("100.00")].chars(), c.note) << calls;
        EXPECT_EQ(store.levelColors[HostString("100.00")], c.color) << calls;
    }
}

TEST_F(LevelStoreTest, TheHostsPriceTextDecidesWhichPricesAreOneLevel) {
    LevelStore twoDecimals;
    merge(twoDecimals, 100.004f, "A", red);
    merge(twoDecimals, 100.001f, "B", blue);
    EXPECT_EQ(keysOf(twoDecimals), std::vector<std::string>{"100.00"});
    EXPECT_STREQ(twoDecimals.levelNotes[HostString("100.00")].chars(), "A/B");

    host.chart(1)->valueFormat = 3;
    LevelStore threeDecimals;
    merge(threeDecimals, 100.004f, "A", red);
    merge(threeDecimals, 100.001f, "B", blue);
    merge(threeDecimals, 100.004f, "D", green);
    EXPECT_EQ(keysOf(threeDecimals), (std::vector<std::string>{"100.004", "100.001"}));  // first seen first
    EXPECT_STREQ(threeDecimals.levelNotes[HostString("100.004")].chars(), "A/D");
    EXPECT_STREQ(threeDecimals.levelNotes[HostString("100.001")].chars(), "B");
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
        EXPECT_STREQ(store.levelNotes[HostString("1.00")].chars(), c.joined);
    }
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
// With "Log to file" No, a merge formats no log line and copies no separator it does not use.
TEST_F(LevelStoreTest, AMergeThatChangesNothingMakesOnlyItsKeyWhenNotLogging) {
    setYesNo(inputLogToFile, false);
    LevelStore store;
    merge(store, 100, "A", red);
    run([&](StudyInterface* record) {
        HostString note("*"), fillText("*");
        uint64_t before = platformCounters().heapAllocs;
        updateLevels(store, 100, note, blue, fillText, record, INVALID_HANDLE_VALUE);
        EXPECT_EQ(platformCounters().heapAllocs - before, 1u);
    });
}

std::vector<std::string> noteKeysOf(const LevelStore& store) {
    std::vector<std::string> keys;
    for (const auto& entry : store.levelNotes) keys.emplace_back(entry.first.chars());
    return keys;
}

// Whichever heap allocation of a merge fails, levelKeys and levelNotes end with the same keys: a
// new level whose key cannot be copied into one of them is in neither, and the level that was
// there under the empty key stays, changed only when the price text itself came out empty.
TEST_F(LevelStoreTest, AFailedAllocationLeavesTheMembersWithTheSameKeys) {
    setYesNo(inputLogToFile, false);
    bool hit = true;
    for (uint64_t n = 1; hit; ++n) {
        SCOPED_TRACE(n);
        LevelStore store;
        store.levelKeys.push_back(HostString());
        store.levelNotes[HostString()].text = "E";
        store.levelColors[HostString()] = green;
        merge(store, 1, "A", red);
        platformCounters().failHeapAllocAt = platformCounters().heapAllocs + n;
        merge(store, 2, "B", blue);
        hit = platformCounters().heapAllocs >= platformCounters().failHeapAllocAt;
        platformCounters().failHeapAllocAt = 0;
        std::vector<std::string> listed = keysOf(store);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(noteKeysOf(store), listed);
        std::string emptyKeyNote = store.levelNotes[HostString()].chars();
        EXPECT_TRUE(emptyKeyNote == "E" || emptyKeyNote == "E/B") << emptyKeyNote;
        EXPECT_EQ(store.levelColors[HostString()], green);
    }
}
#endif

}  // namespace
