// A call that runs the full recalculation and an export with every kind of merge, made again and
// again with one allocation failing, the first, the second, ... up to the last a clean call
// makes: a process-heap block that is not given (a text without a buffer) or an operator new
// that throws. Each call ends without a leak and with every file closed. The export either
// writes every row of the clean call and says so, or keeps the former notes file and says that
// it failed; the config file keeps its former bytes or holds the clean records, each in its place.
#include "reliability_fixture.h"

#include "counting_allocator.h"
#include "crlf_lines.h"
#include "heap_failures.h"
#include "log_file.h"
#include "platform_counters.h"
#include "same_studies.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

const char complete[] = "export:out - data refresh complete";

const char failed[] = "export:out - error writing output data file : notes.csv";
const char formerConfig[] = "Former\r\n255\r\n1,5,0\r\n";

// The host's own logMessage, and whether the throwing operator new fell inside one of its calls:
// the host then keeps no line, which is its loss, not the study's silence.
int32_t (*hostLogMessage)(const char*, int32_t) = nullptr;
bool hostLostALine = false;

int32_t watchedLogMessage(const char* text, int32_t flag) {
    uint64_t before = newCounter().calls;
    int32_t result = hostLogMessage(text, flag);
    uint64_t throwAt = newCounter().throwAt;
    if (throwAt > before && throwAt <= newCounter().calls) hostLostALine = true;
    return result;
}

class AllocationFailure : public ReliabilityTest {
protected:
    std::string cleanNotes, cleanConfig;
    std::string formerNotes;  // a good notes file of an earlier export: the clean one less its last row
    std::vector<CsvRecord> cleanRows;
    uint64_t cleanHeapAllocs = 0, cleanNews = 0;

    // Besides the fixture's levels: another instance, whose level joins this one's at 95, a ray
    // joining the line at 5, and a line on chart 2 that replaces a fill level at 100.50.
    AllocationFailure() {
        addSecondInstance();
        addDrawing(1, HorizontalRayDrawing, 5, 5, 0x000080, "R");
        host.addChart(2);
        addDrawing(2, HorizontalLineDrawing, 100.5f, 100.5f, 0x800000, "C");
        setText(inputChartsWithGraph, "1,2");
        StudyInterface& record = host.instanceOf(1, 1)->record;
        hostLogMessage = record.logMessage;
        record.logMessage = &watchedLogMessage;

        recalculateAndExport();
        cleanNotes = readFile("notes.csv").value_or("");
        cleanConfig = readFile(configFile).value_or("");
        cleanRows = notes();
        formerNotes = cleanNotes.substr(0, cleanNotes.rfind("\"XYZ\""));
        prepare();
        uint64_t heapAllocs = platformCounters().heapAllocs;
        uint64_t news = newCounter().calls;
        recalculateAndExport();
        cleanHeapAllocs = platformCounters().heapAllocs - heapAllocs;
        cleanNews = newCounter().calls - news;
        EXPECT_EQ(readFile("notes.csv"), cleanNotes);
    }

    // Good former files that differ from the clean call's.
    void prepare() {
        writeFile("notes.csv", formerNotes);
        writeFile(configFile, formerConfig);
        writeFile(logFileName, "");
        hostLostALine = false;
    }

    // An export that began said how it ended, unless the host lost that line, and left the clean
    // notes file when it said it was complete, the former one otherwise; no temporary file is left.
    void expectWholeOrFormerNotes() {
        const std::vector<std::string>& lines = host.messages;
        bool began = std::any_of(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.rfind("export:in", 0) == 0; });
        if (began && !hostLostALine) {
            EXPECT_TRUE(lines.back() == complete || lines.back() == failed) << lines.back();
        }
        bool exported = std::find(lines.begin(), lines.end(), std::string(complete)) != lines.end();
        std::optional<std::string> notes = readFile("notes.csv");
        if (hostLostALine && notes == cleanNotes) exported = true;  // the host lost "complete"
        EXPECT_EQ(notes, exported ? cleanNotes : formerNotes);
        EXPECT_FALSE(readFile("notes.csv.tmp"));
        EXPECT_FALSE(readFile(std::string(configFile) + ".tmp"));
    }

    // The former config file, or the clean one with at most one line left empty, every other line
    // in its place.
    void expectFormerOrAlignedConfig() {
        std::optional<std::string> config = readFile(configFile);
        ASSERT_TRUE(config);
        if (*config == formerConfig) return;
        std::vector<std::string> clean = crlfLines(cleanConfig), lines = crlfLines(*config);
        ASSERT_EQ(lines.size(), clean.size()) << *config;
        EXPECT_TRUE(config->size() >= 2 && config->compare(config->size() - 2, 2, "\r\n") == 0) << *config;
        size_t emptied = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == clean[i]) continue;
            EXPECT_EQ(lines[i], "") << "line " << i;
            ++emptied;
        }
        EXPECT_LE(emptied, 1u);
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

TEST_F(AllocationFailure, EveryFailedHeapAllocationLeavesTheCleanFilesOrTheFormerOnes) {
    ASSERT_GT(cleanHeapAllocs, 100u);
    const int32_t menuItemId = host.persistent(1, 1, menuItemIdKey);
    size_t failedExports = 0, alignedConfigs = 0;
    for (uint64_t n = 1; n <= cleanHeapAllocs; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        prepare();
        ResourceCount before = settledResources();
        uint64_t failures = heapFailureCount();
        platformCounters().failHeapAllocAt = platformCounters().heapAllocs + n;
        recalculateAndExport();
        bool hit = platformCounters().heapAllocs >= platformCounters().failHeapAllocAt;
        platformCounters().failHeapAllocAt = 0;
        ASSERT_TRUE(hit);
        EXPECT_EQ(heapFailureCount() - failures, 1u);                 // counted once, where it failed
        EXPECT_EQ(host.persistent(1, 1, menuItemIdKey), menuItemId);  // the master keeps its item
        // The closing line is a fixed text, or formatted after the failure: it is never empty.
        EXPECT_TRUE(host.messages.back() == complete || host.messages.back() == failed) << host.messages.back();
        failedExports += host.messages.back() == failed;
        expectWholeOrFormerNotes();
        expectFormerOrAlignedConfig();
        alignedConfigs += readFile(configFile) != cleanConfig && readFile(configFile) != formerConfig;
        ResourceCount expected = before;
        expected.heapBlocks += 1;  // the one that failed
        EXPECT_EQ(settledResources(), expected);
        if (HasFailure()) break;
    }
    // The sweep reached both: exports that failed, and config lines written empty.
    EXPECT_GT(failedExports, 0u);
    EXPECT_GT(alignedConfigs, 0u);
}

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

// A throw inside the export ends the export as a failed one; one before it, in the full
// recalculation, ends the call at the study function's guard, with the former files kept.
TEST_F(AllocationFailure, EveryThrowingOperatorNewLeavesTheCleanFilesOrTheFormerOnes) {
    ASSERT_GT(cleanNews, 10u);
    size_t failedExports = 0;
    for (uint64_t n = 1; n <= cleanNews; ++n) {
        SCOPED_TRACE("operator new " + std::to_string(n));
        prepare();
        ResourceCount before = settledResources();
        newCounter().throwAt = newCounter().calls + n;
        EXPECT_NO_THROW(recalculateAndExport());
        bool hit = newCounter().calls >= newCounter().throwAt;
        newCounter().throwAt = 0;
        ASSERT_TRUE(hit);
        failedExports += !host.messages.empty() && host.messages.back() == failed;
        expectWholeOrFormerNotes();
        EXPECT_TRUE(readFile(configFile) == cleanConfig || readFile(configFile) == std::string(formerConfig));
        ResourceCount expected = before;
        expected.newBlocks += 1;  // the one that threw
        EXPECT_EQ(settledResources(), expected);
        if (HasFailure()) break;
    }
    EXPECT_GT(failedExports, 0u);
}

}  // namespace
