// A call that runs the full recalculation and an export with every kind of merge, made again and
// again with one allocation failing, the first, the second, ... up to the last a clean call
// makes: a process-heap block that is not given (a text without a buffer) or an operator new
// that throws. Each call ends without a leak and with every file closed, and writes only what
// the clean call would, less what the failed text carried.
#include "reliability_fixture.h"

#include "counting_allocator.h"
#include "log_file.h"
#include "same_studies.h"

#include <filesystem>
#include <map>
#include <regex>

#ifndef _WIN32
#include "platform_counters.h"
#endif

namespace {

const char complete[] = "export:out - data refresh complete";

// Whether the characters of part appear in whole in their order, others between them allowed.
bool isSubsequence(const std::string& part, const std::string& whole) {
    size_t at = 0;
    for (char c : whole)
        if (at < part.size() && part[at] == c) ++at;
    return at == part.size();
}

std::string colourField(int32_t color) {
    char text[8];
    uint32_t c = static_cast<uint32_t>(color);
    snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
    return text;
}

std::vector<std::string> crlfLinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// What every merge of a clean call brought to a price level: its notes joined in call order,
// and its colours.
struct Merged {
    std::string notes;
    std::vector<std::string> colours;
};

class AllocationFailure : public ReliabilityTest {
protected:
    std::string cleanNotes, cleanConfig;
    std::vector<CsvRecord> cleanRows;
    std::map<std::string, Merged> merged;  // by price level; "" holds every merge
    uint64_t cleanHeapAllocs = 0, cleanNews = 0;

    // Besides the fixture's levels: another instance, whose level joins this one's at 95, a ray
    // joining the line at 5, and a line on chart 2 that replaces a fill level at 100.50.
    AllocationFailure() {
        addSecondInstance();
        addDrawing(1, HorizontalRayDrawing, 5, 5, 0x000080, "R");
        host.addChart(2);
        addDrawing(2, HorizontalLineDrawing, 100.5f, 100.5f, 0x800000, "C");
        setText(inputChartsWithGraph, "1,2");

        prepare();
#ifndef _WIN32
        uint64_t heapAllocs = platformCounters().heapAllocs;
#endif
        uint64_t news = newCounter().calls;
        recalculateAndExport();
#ifndef _WIN32
        cleanHeapAllocs = platformCounters().heapAllocs - heapAllocs;
#endif
        cleanNews = newCounter().calls - news;
        cleanNotes = readFile("notes.csv").value_or("");
        cleanConfig = readFile(configFile).value_or("");
        cleanRows = notes();
        const std::regex merge(R"(updateLevels level\[(.*)\] color\[(-?[0-9]+)\] text\[(.*)\])");
        for (const std::string& line : logLinesStarting("updateLevels")) {
            std::smatch m;
            if (!std::regex_match(line, m, merge)) continue;
            for (const std::string& level : {m[1].str(), std::string()}) {
                merged[level].notes += "/" + m[3].str();
                merged[level].colours.push_back(colourField(std::stoi(m[2].str())));
            }
        }
    }

    void prepare() {
        std::filesystem::remove("notes.csv");
        std::filesystem::remove(configFile);
        writeFile(logFileName, "");
    }

    // A row of a failed call: the clean call's but for its texts, each of which may have lost
    // what a failed copy or append would have put into it; a level whose price text got no
    // buffer is filed under the empty one.
    void expectCleanLessTexts(const CsvRecord& row) {
        SCOPED_TRACE("level [" + row[1] + "]");
        ASSERT_FALSE(cleanRows.empty());
        auto level = merged.find(row[1]);
        ASSERT_NE(level, merged.end());
        EXPECT_TRUE(isSubsequence(row[2], level->second.notes)) << row[2];
        const std::vector<std::string>& colours = level->second.colours;
        EXPECT_NE(std::find(colours.begin(), colours.end(), row[4]), colours.end());
        for (size_t field : {0, 3, 5}) EXPECT_EQ(row[field], cleanRows[0][field]);
    }
};

TEST_F(AllocationFailure, TheCleanCallMergesEveryWay) {
    ASSERT_EQ(cleanRows.size(), 7u);
    std::map<std::string, std::string> byLevel;
    for (const CsvRecord& row : cleanRows) byLevel[row[1]] = row[2];
    EXPECT_EQ(byLevel["5.00"], "A/R");
    EXPECT_EQ(byLevel["95.00"], "Title No 1/B");
    EXPECT_EQ(byLevel["100.50"], "C");
    EXPECT_EQ(byLevel["100.25"], "*");
    EXPECT_EQ(host.messages.back(), complete);
}

#ifndef _WIN32
TEST_F(AllocationFailure, EveryFailedHeapAllocationLeavesTheCallWholeButForOneText) {
    ASSERT_GT(cleanHeapAllocs, 100u);
    const int32_t menuItemId = host.persistent(1, 1, menuItemIdKey);
    std::vector<std::string> configLines = crlfLinesOf(cleanConfig);
    for (uint64_t n = 1; n <= cleanHeapAllocs; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        prepare();
        ResourceCount before = settledResources();
        platformCounters().failHeapAllocAt = platformCounters().heapAllocs + n;
        recalculateAndExport();
        bool hit = platformCounters().heapAllocs >= platformCounters().failHeapAllocAt;
        platformCounters().failHeapAllocAt = 0;
        ASSERT_TRUE(hit);
        EXPECT_EQ(host.persistent(1, 1, menuItemIdKey), menuItemId);  // the master keeps its item
        // A host line whose text got no buffer is empty.
        EXPECT_TRUE(host.messages.back() == complete || host.messages.back().empty()) << host.messages.back();
        ResourceCount expected = before;
        expected.heapBlocks += 1;  // the one that failed
        EXPECT_EQ(settledResources(), expected);

        for (const CsvRecord& row : notes()) expectCleanLessTexts(row);
        // A config line that cannot be formatted is missing; a name that cannot be, the file.
        if (std::optional<std::string> config = readFile(configFile)) {
            std::vector<std::string> lines = crlfLinesOf(*config);
            EXPECT_GE(lines.size() + 1, configLines.size());
            std::string joinedClean, joined;
            for (const std::string& line : configLines) joinedClean += line + '\n';
            for (const std::string& line : lines) joined += line + '\n';
            EXPECT_TRUE(isSubsequence(joined, joinedClean)) << *config;
        }
        if (HasFailure()) break;
    }
}
#endif

#ifndef _WIN32
// The master's own position is found on the host's texts alone: a name copy that fails while
// it asks whether it is master cannot make it let its menu item go.
TEST_F(AllocationFailure, TheMasterIsMasterWhicheverNameCopyFails) {
    bool hit = true;
    for (uint64_t n = 1; hit; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        platformCounters().failHeapAllocAt = platformCounters().heapAllocs + n;
        run([](StudyInterface* record) {
            EXPECT_EQ(findOwnPosition(record), 0);
            EXPECT_TRUE(isMasterStudy(record));
        });
        hit = platformCounters().heapAllocs >= platformCounters().failHeapAllocAt;
        platformCounters().failHeapAllocAt = 0;
    }
}
#endif

TEST_F(AllocationFailure, EveryThrowingOperatorNewEndsTheCallWithTheNotesFileCutBetweenRows) {
    ASSERT_GT(cleanNews, 10u);
    for (uint64_t n = 1; n <= cleanNews; ++n) {
        SCOPED_TRACE("operator new " + std::to_string(n));
        prepare();
        ResourceCount before = settledResources();
        newCounter().throwAt = newCounter().calls + n;
        EXPECT_NO_THROW(recalculateAndExport());
        bool hit = newCounter().calls >= newCounter().throwAt;
        newCounter().throwAt = 0;
        ASSERT_TRUE(hit);
        bool whole = host.messages.back() == complete;
        ResourceCount expected = before;
        expected.newBlocks += 1;  // the one that threw
        EXPECT_EQ(settledResources(), expected);

        // The throw ends the call where it happens: the notes file holds what was written before,
        // whole rows of the clean file, or is missing when the throw came before its creation.
        std::optional<std::string> bytes = readFile("notes.csv");
        if (whole) {
            EXPECT_EQ(bytes, cleanNotes);
        } else if (bytes) {
            EXPECT_EQ(cleanNotes.compare(0, bytes->size(), *bytes), 0) << *bytes;
            EXPECT_TRUE(bytes->empty() || bytes->size() == cleanNotes.size() ||
                        cleanNotes.compare(bytes->size() - 2, 2, "\r\n") == 0);
        }
        // The full recalculation comes first in the call: its file is whole.
        EXPECT_EQ(readFile(configFile), cleanConfig);
        if (HasFailure()) break;
    }
}

}  // namespace
