// What the host sees of a call as a whole: the common call costs nothing, and a failure inside a
// call, an exception from a container included, never reaches the host and leaks nothing.
#include "counting_allocator.h"
#include "platform_counters.h"
#include "study_fixture.h"

namespace {

struct CallBoundary : StudyTest {
    CallBoundary() { addInstances(1, {1}); }
};

TEST_F(CallBoundary, TheCommonCallAllocatesNothingAndOpensNoFile) {
    call(atIndexZero());
    call(fullRecalculation());
    writeFile("exporttavimor.log", "");
    host.setYesNo(input("Log to file"), true);
    host.timeMicros = microsAt(12, 0, 3);
    for (bool scheduled : {true, false}) {
        SCOPED_TRACE(scheduled ? "schedule not due" : "scheduled task No");
        host.setYesNo(input("Scheduled task"), scheduled);
        record().scheduledTaskFlag = 7;
        uint64_t newsBefore = newCounter().calls;
        PlatformCounters before = platformCounters();
        call();
        EXPECT_EQ(newCounter().calls, newsBefore);
        EXPECT_EQ(platformCounters().heapAllocs, before.heapAllocs);
        EXPECT_EQ(platformCounters().fileOpens, before.fileOpens);
        EXPECT_EQ(record().scheduledTaskFlag, scheduled ? 1 : 7);
    }
    EXPECT_EQ(readFile("exporttavimor.log"), std::string());
}

// Steps 1 to 3 each hold the log file for their whole run, also when they write nothing to it;
// the full recalculation opens the config file besides, and the temporary file that replaces it.
TEST_F(CallBoundary, EachMenuStepOpensTheLogFileOnceAndClosesIt) {
    writeFile("exporttavimor.log", "");
    host.setYesNo(input("Scheduled task"), false);
    const std::pair<const char*, CallOptions> steps[] = {
        {"last call", lastCall()}, {"index 0", atIndexZero()}, {"full recalculation", fullRecalculation()}};
    const uint64_t opens[] = {1, 1, 3};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(steps[i].first);
        PlatformCounters before = platformCounters();
        call(steps[i].second);
        EXPECT_EQ(platformCounters().fileOpens - before.fileOpens, opens[i]);
        EXPECT_EQ(platformCounters().openHandles, before.openHandles);
    }
}

// A chart on which a call runs every step: the last-call removal, the menu add, the full
// recalculation, the menu export and a scheduled export, with levels from an input and a
// drawing, logging to an existing file.
struct BusyCall : CallBoundary {
    CallOptions everyStep;

    BusyCall() {
        StandinStudy& prices = host.addStudy(1, 2, false);
        prices.name = "Prices";
        prices.subgraphs = {{1.25f, 2.5f}};
        host.chart(1)->drawings.push_back({HorizontalLineDrawing, 3.75f, 3.75f, 0x00ff00, std::string("line")});
        host.setSubgraphRef(input("Value No 1"), 1, 2, 0);
        host.setText(input("Charts with graph"), std::string("1"));
        host.setYesNo(input("Log to file"), true);
        call(atIndexZero());
        everyStep.lastCall = true;
        everyStep.currentIndex = 0;
        everyStep.updateStartIndex = 0;
        everyStep.chosenMenuItemId = persistent(menuItemIdKey);
    }
    // Each call starts from the same menu item ID and, when it is due, the schedule.
    void prepare(int32_t menuItemId, bool scheduleDue) {
        setPersistent(menuItemIdKey, menuItemId);
        setPersistent(lastScheduledExportKey, scheduleDue ? 43200 : 43210);
        host.timeMicros = microsAt(12, 0, 10);
        writeFile("exporttavimor.log", "");
    }
};

TEST_F(BusyCall, AThrowingAllocationAnywhereStaysInsideTheCall) {
    bool hit = true;
    for (uint64_t n = 1; hit; ++n) {
        SCOPED_TRACE(n);
        prepare(everyStep.chosenMenuItemId, true);
        PlatformCounters before = platformCounters();
        newCounter().throwAt = newCounter().calls + n;
        EXPECT_NO_THROW(call(everyStep));
        hit = newCounter().calls >= newCounter().throwAt;
        newCounter().throwAt = 0;
        EXPECT_EQ(platformCounters().openHandles, before.openHandles);
        EXPECT_EQ(platformCounters().heapAllocs - before.heapAllocs, platformCounters().heapFrees - before.heapFrees);
    }
}

// Texts that cannot be had are empty or cut short; the call still ends with every handle closed
// and every buffer it took given back. The steps around the export are swept here.
TEST_F(BusyCall, AFailedHeapAllocationAnywhereInTheStepsEndsTheCallCleanly) {
    CallOptions steps = everyStep;
    steps.chosenMenuItemId = 0;  // holding none, the call adds the item
    bool hit = true;
    for (uint64_t n = 1; hit; ++n) {
        SCOPED_TRACE(n);
        prepare(0, false);
        PlatformCounters before = platformCounters();
        platformCounters().failHeapAllocAt = before.heapAllocs + n;
        call(steps);
        hit = platformCounters().heapAllocs >= platformCounters().failHeapAllocAt;
        platformCounters().failHeapAllocAt = 0;
        EXPECT_EQ(platformCounters().openHandles, before.openHandles);
        EXPECT_EQ(platformCounters().heapAllocs - before.heapAllocs,
                  platformCounters().heapFrees - before.heapFrees + (hit ? 1 : 0));
    }
}

}  // namespace
