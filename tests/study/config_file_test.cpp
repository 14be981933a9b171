// The config file a full recalculation rewrites: its name and its bytes, record by record, and
// its replacement whole or not at all.
#include "config_file.h"
#include "platform_counters.h"
#include "study_fixture.h"
#include "study_inputs.h"

#include <functional>

namespace {

// Sets level slots through the host's inputs, has the study write its config file and compares the
// result byte for byte. Most checks of the content go through rewritten(), which makes a full
// recalculation and reads the file of instance 1 on chart 1. The allocation test calls writeConfig
// directly instead, so that its count starts at the writer's own allocations. The last test
// formats file names without a host.
struct ConfigFile : StudyTest {
    ConfigFile() { addInstances(1, {1}); }

    // Each slot takes three input positions, so slot 1 has its reference at 17 and slot 28 at 98.
    void setSlot(int32_t k, int32_t chart, int32_t study, int32_t subgraph) {
        host.setSubgraphRef(*host.input(1, 1, 14 + 3 * k), chart, study, subgraph);
    }
    // A missing file gives no value and an empty one gives an empty text, so the tests can tell a
    // file that was emptied from one never written.
    std::optional<std::string> rewritten() {
        call(fullRecalculation());
        return readFile("export_tavimor__1_1_config.cfg");
    }
};

struct ConfigCase {
    const char* what;
    std::function<void(ConfigFile&)> set;
    const char* bytes;
};

TEST_F(ConfigFile, WritesOneThreeLineRecordPerSetSlot) {
    // 16711935 is 0xff00ff in decimal. A slot counts as set when any part of its reference is not
    // 0, and subgraphs 75 and -1 both come out as 59, so -1 does not become 0.
    const ConfigCase cases[] = {
        {"no slot set", [](ConfigFile&) {}, ""},
        {"slot 1", [](ConfigFile& t) { t.setSlot(1, 2, 5, 0); }, "Title No 1\r\n16711935\r\n2,5,0\r\n"},
        {"a subgraph alone sets a slot", [](ConfigFile& t) { t.setSlot(1, 0, 0, 3); },
         "Title No 1\r\n16711935\r\n0,0,3\r\n"},
        {"subgraph 75 is limited", [](ConfigFile& t) { t.setSlot(1, 2, 5, 75); },
         "Title No 1\r\n16711935\r\n2,5,59\r\n"},
        {"subgraph -1 sets the slot and is limited", [](ConfigFile& t) { t.setSlot(1, 0, 0, -1); },
         "Title No 1\r\n16711935\r\n0,0,59\r\n"},
        {"colour with its top bit set",
         [](ConfigFile& t) {
             t.setSlot(1, 2, 5, 0);
             t.host.setInt(t.input("Color No 1"), static_cast<int32_t>(0xff000000u));
         },
         "Title No 1\r\n-16777216\r\n2,5,0\r\n"},
        {"a note without text",
         [](ConfigFile& t) {
             t.setSlot(1, 2, 5, 0);
             t.host.setText(t.input("Level No 1"), std::nullopt);
         },
         "Unset\r\n16711935\r\n2,5,0\r\n"},
        {"slots 2 and 5",
         [](ConfigFile& t) {
             t.setSlot(2, 1, 2, 3);
             t.setSlot(5, 4, 5, 6);
         },
         "Title No 2\r\n16711935\r\n1,2,3\r\nTitle No 5\r\n16711935\r\n4,5,6\r\n"},
        {"slot 28", [](ConfigFile& t) { t.setSlot(28, 1, 1, 1); }, "Title No 28\r\n16711935\r\n1,1,1\r\n"},
        // A line break inside a note would make the record longer than three lines.
        {"a note with line breaks",
         [](ConfigFile& t) {
             t.setSlot(1, 2, 5, 0);
             t.setSlot(2, 3, 4, 5);
             // Each CR and each LF becomes one space, so "\r\n" gives two. Slot 2 is set as well
             // to show that its record still starts on the fourth line.
             t.host.setText(t.input("Level No 1"), std::string("\rup\r\nand\ndown\n"));
         },
         " up  and down \r\n16711935\r\n2,5,0\r\nTitle No 2\r\n16711935\r\n3,4,5\r\n"},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so the slots and the note and colour of slot 1 go back to
        // their starting values before each.
        for (int32_t k = 1; k <= 28; ++k) setSlot(k, 0, 0, 0);
        host.setText(input("Level No 1"), std::string("Title No 1"));
        host.setInt(input("Color No 1"), 0xff00ff);
        c.set(*this);
        EXPECT_EQ(rewritten(), std::string(c.bytes));
    }
}

TEST_F(ConfigFile, TheRecordOfSlotOneIsTwentyNineBytes) {
    setSlot(1, 2, 5, 0);
    // 10 + 8 + 5 characters, plus two for the line end of each of the three lines.
    EXPECT_EQ(rewritten()->size(), 29u);
}

TEST_F(ConfigFile, ARewriteWithNoSetSlotEmptiesAFileThatHeldRecords) {
    setSlot(1, 2, 5, 0);
    ASSERT_NE(rewritten(), std::string());
    setSlot(1, 0, 0, 0);
    EXPECT_EQ(rewritten(), std::string());
}

// Held by another program, the file keeps its bytes; the call goes on to its other steps.
TEST_F(ConfigFile, AFileHeldElsewhereKeepsItsBytesAndTheCallGoesOn) {
    writeFile("export_tavimor__1_1_config.cfg", "kept");
    setSlot(1, 2, 5, 0);
    {
        std::unique_ptr<HeldFile> held = holdFile("export_tavimor__1_1_config.cfg");
        call(fullRecalculation());
    }
    EXPECT_EQ(readFile("export_tavimor__1_1_config.cfg"), std::string("kept"));
    EXPECT_FALSE(readFile("export_tavimor__1_1_config.cfg.tmp"));
    // 43200 is 12:00:00 in seconds; finding it stored shows that the call went on past the failed
    // rewrite.
    EXPECT_EQ(persistent(lastScheduledExportKey), 43200);
}

TEST_F(ConfigFile, EachInstanceWritesAFileNamedByChartAndStudyId) {
    addInstances(3, {4, 9});
    call(fullRecalculation(), 3, 4);
    call(fullRecalculation(), 3, 9);
    EXPECT_TRUE(readFile("export_tavimor__3_4_config.cfg"));
    EXPECT_TRUE(readFile("export_tavimor__3_9_config.cfg"));
}

// The file is replaced whole or not at all; a line without memory is written empty, so that
// every record after it stays in its place for the reader.
TEST_F(ConfigFile, EachFailedAllocationKeepsTheFormerFileOrOnlyEmptiesOneLine) {
    const char name[] = "export_tavimor__1_1_config.cfg";
    setSlot(1, 2, 5, 0);
    setSlot(2, 3, 4, 5);
    const std::string clean = "Title No 1\r\n16711935\r\n2,5,0\r\nTitle No 2\r\n16711935\r\n3,4,5\r\n";
    ASSERT_EQ(rewritten(), clean);
    const std::string lines[] = {"Title No 1", "16711935", "2,5,0", "Title No 2", "16711935", "3,4,5"};
    // Allocations 1 and 2 name the file and its temporary file; each of the next six is a line.
    for (uint64_t n = 1; n <= 8; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        writeFile(name, "former");
        platformCounters().failHeapAllocAt = platformCounters().heapAllocs + n;
        host.runAs(1, 1, [](StudyInterface* r) { writeConfig(levelInputBase, levelSlotLimit, r); });
        platformCounters().failHeapAllocAt = 0;
        std::string expected = "former";
        if (n > 2) {
            expected.clear();
            for (size_t i = 0; i < 6; ++i) expected += (i == n - 3 ? "" : lines[i]) + "\r\n";
        }
        EXPECT_EQ(readFile(name), expected);
        EXPECT_FALSE(readFile(std::string(name) + ".tmp"));
    }
}

int32_t tenTimesPosition(int32_t, int32_t position) { return 10 * position; }

TEST(ConfigFileName, FormatsTextChartAndStudyIdInOrder) {
    EXPECT_STREQ(formatConfigFileName(HostString("x"), 3, 7).chars(), "export_tavimor_x_3_7_config.cfg");
    EXPECT_STREQ(formatConfigFileName(HostString(), -2, 0).chars(), "export_tavimor__-2_0_config.cfg");
    StudyInterface record;
    record.chartNumber = 3;
    record.studyId = 7;
    // The callback gives 20 for position 2 while the record's own ID is 7, so the two names show
    // which source was used.
    record.studyIdAt = &tenTimesPosition;
    EXPECT_STREQ(configFileName(&record).chars(), "export_tavimor__3_7_config.cfg");
    EXPECT_STREQ(configFileNameAt(2, &record).chars(), "export_tavimor__3_20_config.cfg");
}

}  // namespace
