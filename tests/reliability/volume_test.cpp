// Large volumes in one call: megabyte notes in every level slot, ten thousand drawings on one
// chart, a hundred same-named instances. Each level reaches the notes file whole and nothing of
// the call is left behind.
#include "reliability_fixture.h"

#include <map>

namespace {

const char complete[] = "export:out - data refresh complete";

using Volume = ReliabilityTest;

TEST_F(Volume, AMegabyteNoteInEverySlotReachesTheNotesAndConfigFilesWhole) {
    host.chart(1)->drawings.clear();
    StandinStudy& values = *host.study(1, 5);
    values.subgraphs.clear();
    std::vector<std::string> slotNotes;
    for (int32_t k = 1; k < levelSlotLimit; ++k) {
        values.subgraphs.push_back({float(1000 + k)});
        setSource(k, {1, 5, k - 1});
        // Quotes, commas and a line break inside, which the notes file quotes and the config
        // file writes as blanks.
        slotNotes.push_back(std::to_string(k) + std::string(1 << 20, char('a' + k % 26)) + "\"q\", and\r\nmore");
        setText(levelInputBase + 3 * k, slotNotes.back().c_str());
    }
    ResourceCount before = settledResources();
    recalculateAndExport();
    EXPECT_EQ(host.messages.back(), complete);
    EXPECT_EQ(settledResources(), before);

    std::map<std::string, std::string> byLevel = notesByLevel();
    ASSERT_EQ(byLevel.size(), 28u);
    std::string config;
    for (int32_t k = 1; k < levelSlotLimit; ++k) {
        const std::string& note = slotNotes[k - 1];
        EXPECT_TRUE(byLevel[std::to_string(1000 + k) + ".00"] == note) << "slot " << k;
        std::string line = note;
        line.replace(line.find("\r\n"), 2, "  ");
        config += line + "\r\n16711935\r\n1,5," + std::to_string(k - 1) + "\r\n";
    }
    EXPECT_TRUE(readFile(configFile) == config);
    EXPECT_EQ(logLinesStarting("writeLine").size(), 28u);
}

TEST_F(Volume, TenThousandDrawingsOnOneChartGiveEveryLevel) {
    host.chart(1)->drawings.clear();
    std::map<std::string, std::string> expected = {{"95.00", "Title No 1"}};
    for (int32_t i = 0; i < 4000; ++i) {
        addDrawing(1, HorizontalLineDrawing, float(10000 + i), 0, i, "L" + std::to_string(i));
        expected[std::to_string(10000 + i) + ".00"] = "L" + std::to_string(i);
    }
    for (int32_t i = 0; i < 3000; ++i) {
        addDrawing(1, HorizontalRayDrawing, float(20000 + i), 0, i, "Y" + std::to_string(i));
        expected[std::to_string(20000 + i) + ".00"] = "Y" + std::to_string(i);
    }
    for (int32_t i = 0; i < 3000; ++i) {
        std::string text = "R" + std::to_string(i);
        addDrawing(1, RectangleDrawing, float(30000 + i), float(30000 + i) + 0.5f, i, text);
        expected[std::to_string(30000 + i) + ".00"] = text + " DOWN";
        expected[std::to_string(30000 + i) + ".25"] = "*";
        expected[std::to_string(30000 + i) + ".50"] = text + " UP";
    }
    ResourceCount before = settledResources();
    recalculateAndExport();
    EXPECT_EQ(host.messages.back(), complete);
    EXPECT_EQ(settledResources(), before);
    EXPECT_TRUE(notesByLevel() == expected);
    EXPECT_EQ(logLinesStarting("writeLine").size(), expected.size());
}

// A hundred instances on one chart: one menu item, held by the master, whose export joins every
// instance's level in position order.
TEST_F(Volume, AHundredSameNamedInstancesShareOneMenuItemAndOneExport) {
    std::string joined = "Title No 1";
    for (int32_t id = 11; id <= 109; ++id) {  // past the ID of the study Values
        addInstance(id);
        setSource(1, {1, 5, 0}, id);
        std::string note = "N" + std::to_string(id);
        setText(levelInputBase + 3, note.c_str(), id);
        joined += "/" + note;
    }
    CallOptions indexZero;
    indexZero.currentIndex = 0;
    CallOptions recalculation;
    recalculation.updateStartIndex = 0;
    for (int32_t id = 11; id <= 109; ++id) {
        host.call(1, id, indexZero);
        host.call(1, id, recalculation);
        EXPECT_LT(host.persistent(1, id, menuItemIdKey), 1) << id;
    }
    ResourceCount before = settledResources();
    recalculateAndExport();
    EXPECT_EQ(host.messages.back(), complete);
    EXPECT_EQ(settledResources(), before);
    EXPECT_EQ(host.menuItems.size(), 1u);
    EXPECT_EQ(notesByLevel()["95.00"], joined);
    EXPECT_EQ(logLinesStarting("processStudy:idx=").size(), 99u);
}

}  // namespace
