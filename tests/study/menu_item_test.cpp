// The chart menu item among same-named instances: who adds it, who lets it go, who removes it,
// and which choice of it exports.
#include "study_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The held ID in the persistent ints drives these tests: 0 means none was added, -1 that an add
// failed or the item was let go, and above 0 the item this instance answers to. This host numbers
// its items from 1, so the IDs expected below follow from the order of the adds.
struct MenuItem_ : StudyTest {};

TEST_F(MenuItem_, ALoneInstanceAddsTheItemAtIndexZeroOnce) {
    addInstances(1, {1});
    call(atIndexZero());
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::adding menu for study 1,same=0,menu=0"}));
    ASSERT_EQ(host.menuItems.size(), 1u);
    EXPECT_EQ(host.menuItems[0].chart, 1);
    EXPECT_EQ(host.menuItems[0].text, "Export Tavimor");
    EXPECT_EQ(persistent(menuItemIdKey), host.menuItems[0].id);
    EXPECT_EQ(record().menuItemFlag, 1);

    call(atIndexZero());
    call(fullRecalculation());
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(host.menuItems.size(), 1u);
}

// Both ways of adding the item: at index 0 when alone, and as master on a full recalculation.
TEST_F(MenuItem_, TheHostSeesTheMenuFlagSetWhenItIsAskedForTheItem) {
    addInstances(1, {1});
    std::vector<int32_t> flags;
    host.watch = [&flags](const char* callback, const StudyInterface& r) {
        if (std::string(callback) == "addMenuItem") flags.push_back(r.menuItemFlag);
    };
    call(atIndexZero());
    // Both are cleared so that the second way has to add again and set the flag itself. A flag
    // left at 1 would hide a missing write.
    record().menuItemFlag = 0;
    setPersistent(menuItemIdKey, 0);
    call(fullRecalculation());
    EXPECT_EQ(flags, (std::vector<int32_t>{1, 1}));
}

TEST_F(MenuItem_, ALoneInstanceAddsTheItemAsMasterOnAFullRecalculation) {
    addInstances(1, {1});
    call(fullRecalculation());
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::new master for study 1 adding menu"}));
    EXPECT_EQ(host.menuItems.size(), 1u);
    EXPECT_EQ(persistent(menuItemIdKey), 1);
}

TEST_F(MenuItem_, AFailedAddIsReportedKeptAndTriedAgain) {
    addInstances(1, {1});
    host.menuAddFails = true;
    call(atIndexZero());
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::adding menu for study 1,same=0,menu=0", "Add Menu Item failed"}));
    EXPECT_EQ(persistent(menuItemIdKey), -1);

    // The stored -1 counts as no item, so the next call at index 0 or full recalculation tries
    // again; menu= shows the ID held before the attempt.
    call(atIndexZero());
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::adding menu for study 1,same=0,menu=-1", "Add Menu Item failed"}));
    call(fullRecalculation());
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::new master for study 1 adding menu", "Add Menu Item failed"}));

    host.menuAddFails = false;
    call(atIndexZero());
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::adding menu for study 1,same=0,menu=-1"}));
    EXPECT_EQ(persistent(menuItemIdKey), 1);
}

TEST_F(MenuItem_, TheLastCallRemovesTheStoredIdWhateverItHolds) {
    addInstances(1, {1});
    // 0 and -1 stand for no item and 7 was never handed out here, yet the ID goes to the host
    // unchecked and stays stored.
    for (int32_t stored : {0, -1, 7}) {
        SCOPED_TRACE(stored);
        setPersistent(menuItemIdKey, stored);
        call(lastCall());
        ASSERT_FALSE(host.removals.empty());
        EXPECT_EQ(host.removals.back().chart, 1);
        EXPECT_EQ(host.removals.back().id, stored);
        EXPECT_EQ(persistent(menuItemIdKey), stored);
    }
    EXPECT_EQ(host.removals.size(), 3u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MenuItem_, TheLastCallRemovesNothingWhileASameNamedStudyIsOnTheChart) {
    // Study 1 stands first and so is the master, but the presence of study 2 is enough to keep the
    // item.
    addInstances(1, {1, 2});
    setPersistent(menuItemIdKey, 3);
    call(lastCall());
    EXPECT_TRUE(host.removals.empty());
    EXPECT_EQ(persistent(menuItemIdKey), 3);
}

// The removal runs first; the add that follows sees the ID the removal left unchanged.
TEST_F(MenuItem_, ALastCallAtIndexZeroRemovesThenAddsOnlyWhenHoldingNone) {
    addInstances(1, {1});
    CallOptions both = lastCall();
    both.currentIndex = 0;
    setPersistent(menuItemIdKey, 3);
    call(both);
    EXPECT_EQ(host.removals.size(), 1u);
    EXPECT_TRUE(host.menuItems.empty());

    setPersistent(menuItemIdKey, 0);
    call(both);
    ASSERT_EQ(host.removals.size(), 2u);
    EXPECT_EQ(host.removals[1].id, 0);
    EXPECT_EQ(host.menuItems.size(), 1u);
    EXPECT_EQ(persistent(menuItemIdKey), 1);
}

// Study 5 held the item alone; a same-named study placed before it becomes the master.
TEST_F(MenuItem_, AFormerMasterLetsItsItemGoAndTheNewMasterAddsItsOwn) {
    addInstances(1, {5});
    call(atIndexZero(), 1, 5);
    ASSERT_EQ(persistent(menuItemIdKey, 1, 5), 1);
    StandinStudy first;
    first.id = 3;
    first.plugin = true;
    // Position and not ID decides the master, so the new study goes to the front of the list. The
    // host then has to declare it before it can be called.
    host.chart(1)->studies.insert(host.chart(1)->studies.begin(), first);
    host.declareInstances();
    takeMessages();

    // With two same-named studies, a call at index 0 adds nothing, not even for the master; the
    // handover waits for the full recalculations below.
    call(atIndexZero(), 1, 3);
    call(atIndexZero(), 1, 5);
    EXPECT_TRUE(takeMessages().empty());

    call(fullRecalculation(), 1, 5);
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::old master for study 5 removing menuID"}));
    EXPECT_EQ(persistent(menuItemIdKey, 1, 5), -1);
    // Letting go only overwrites the stored ID: the host is not asked to remove item 1, which
    // stays in its menu.
    EXPECT_TRUE(host.removals.empty());
    EXPECT_FALSE(host.menuItems[0].removed);
    EXPECT_TRUE(readFile("export_tavimor__1_5_config.cfg"));

    call(fullRecalculation(), 1, 3);
    EXPECT_EQ(takeMessages(), (Lines{"exporttavimor::new master for study 3 adding menu"}));
    EXPECT_EQ(persistent(menuItemIdKey, 1, 3), 2);

    // The item the former master added answers in no instance.
    call(choosing(1), 1, 5);
    // Study 5 now holds -1 and study 3 holds 2, so choice 1 matches neither.
    call(choosing(1), 1, 3);
    EXPECT_EQ(exportsRun(), 0);
    call(choosing(2), 1, 3);
    EXPECT_EQ(exportsRun(), 1);
}

TEST_F(MenuItem_, OnlyAChoiceOfTheHeldItemExports) {
    addInstances(1, {1});
    // Before any add the held ID is 0 as well, so a choice of 0 must not count as a match.
    call(choosing(0));
    EXPECT_EQ(exportsRun(), 0);
    call(atIndexZero());
    call(choosing(2));
    EXPECT_EQ(exportsRun(), 0);
    call(choosing(1));
    EXPECT_EQ(exportsRun(), 1);
}

}  // namespace
