// The scheduled export: whole seconds of the time of day, forward across midnight, and the
// persistent time it keeps. Every call here runs the schedule check and no other step.
#include "study_fixture.h"

#include <algorithm>

namespace {

struct Schedule : StudyTest {
    Schedule() { addInstances(1, {1}); }

    // One call at the time; whether it exported, seen in the stored time and the host lines.
    bool exportsAt(int64_t micros) {
        int before = exportsRun();
        host.timeMicros = micros;
        call();
        return exportsRun() > before;
    }
};

constexpr int64_t day = 24 * 3600 * 1000000LL;

TEST_F(Schedule, TheFirstCheckRecordsTheTimeAndTheIntervalNeedsMoreThanItsSeconds) {
    EXPECT_FALSE(exportsAt(microsAt(12, 0, 0)));
    EXPECT_EQ(persistent(lastScheduledExportKey), 43200);
    EXPECT_EQ(record().scheduledTaskFlag, 1);
    EXPECT_FALSE(exportsAt(microsAt(12, 0, 5) + 999999));
    EXPECT_EQ(persistent(lastScheduledExportKey), 43200);
    EXPECT_TRUE(exportsAt(microsAt(12, 0, 6)));
    EXPECT_EQ(persistent(lastScheduledExportKey), 43206);
    EXPECT_FALSE(exportsAt(microsAt(12, 0, 11)));
}

// What the host sees of the record from the export's first line on: the flag down and the time
// of this export already stored.
TEST_F(Schedule, WhileTheScheduledExportRunsTheFlagIsDownAndItsTimeIsStored) {
    EXPECT_FALSE(exportsAt(microsAt(12, 0, 0)));
    struct Sight {
        std::string callback;
        int32_t scheduledTaskFlag;
        int32_t lastScheduledExport;
    };
    std::vector<Sight> sights;
    host.watch = [&](const char* callback, const StudyInterface& r) {
        sights.push_back({callback, r.scheduledTaskFlag, host.persistent(1, 1, lastScheduledExportKey)});
    };
    EXPECT_TRUE(exportsAt(microsAt(12, 0, 6)));
    auto exportStart =
        std::find_if(sights.begin(), sights.end(), [](const Sight& s) { return s.callback == "logMessage"; });
    ASSERT_NE(exportStart, sights.end());
    for (auto sight = exportStart; sight != sights.end(); ++sight) {
        SCOPED_TRACE(sight->callback);
        EXPECT_EQ(sight->scheduledTaskFlag, 0);
        EXPECT_EQ(sight->lastScheduledExport, 43206);
    }
    EXPECT_EQ(record().scheduledTaskFlag, 1);
}

// Only the time of day counts: the date of the call plays no part.
TEST_F(Schedule, CountsForwardAcrossMidnight) {
    setPersistent(lastScheduledExportKey, 86397);
    EXPECT_FALSE(exportsAt(day + microsAt(0, 0, 1)));
    EXPECT_EQ(persistent(lastScheduledExportKey), 86397);
    EXPECT_TRUE(exportsAt(5 * day + microsAt(0, 0, 3)));
    EXPECT_EQ(persistent(lastScheduledExportKey), 3);
}

// An export at exactly midnight stores 0, so the next check starts over.
TEST_F(Schedule, AnExportAtMidnightStartsTheScheduleOver) {
    setPersistent(lastScheduledExportKey, 86390);
    EXPECT_TRUE(exportsAt(day));
    EXPECT_EQ(persistent(lastScheduledExportKey), 0);
    EXPECT_FALSE(exportsAt(day + microsAt(0, 0, 20)));
    EXPECT_EQ(persistent(lastScheduledExportKey), 20);
}

TEST_F(Schedule, ScheduledTaskNoTouchesNeitherTheFlagNorTheTimeKept) {
    host.setYesNo(input("Scheduled task"), false);
    setPersistent(lastScheduledExportKey, 100);
    record().scheduledTaskFlag = 7;
    EXPECT_FALSE(exportsAt(microsAt(18, 0, 0)));
    EXPECT_EQ(record().scheduledTaskFlag, 7);
    EXPECT_EQ(persistent(lastScheduledExportKey), 100);

    // Turned back on, the time kept from before counts.
    host.setYesNo(input("Scheduled task"), true);
    EXPECT_TRUE(exportsAt(microsAt(18, 0, 0)));
    EXPECT_EQ(record().scheduledTaskFlag, 1);
}

TEST_F(Schedule, AChosenItemAndADueScheduleExportTwiceInOneCall) {
    call(atIndexZero());
    ASSERT_EQ(persistent(menuItemIdKey), 1);
    host.timeMicros = microsAt(12, 0, 10);
    call(choosing(1));
    EXPECT_EQ(exportsRun(), 2);
    EXPECT_EQ(persistent(lastScheduledExportKey), 43210);
}

TEST_F(Schedule, TheIntervalIsReadAsTheHostHoldsIt) {
    host.setInt(input("Schedule interval"), 300);
    EXPECT_FALSE(exportsAt(microsAt(12, 0, 0)));
    EXPECT_FALSE(exportsAt(microsAt(12, 5, 0)));
    EXPECT_TRUE(exportsAt(microsAt(12, 5, 1)));
}

}  // namespace
