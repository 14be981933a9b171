// What the stand-in host answers through each callback, asked from inside a call of an instance.
#include "platform_counters.h"
#include "standin_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The defaults call names the instance, which the chart leaves unnamed.
void nameItself(StudyInterface* record) {
    // Ordinary calls skip the assignment, so the name given during the defaults call is the one
    // studyNameAt finds later.
    if (record->isDefaultsCall != 0) record->studyDisplayName = "Mine";
}

// Chart 1: "Prices" (ID 3, subgraph 0 with two values, subgraph 1 empty), then the instance 7.
// Chart 2: "Other" (ID 1) and the instance 5. Drawings on chart 1 in this order: line, rectangle
// (with a second colour of its own), line, ray.
struct Callbacks : ::testing::Test {
    // gtest builds a new fixture for each test, so menu item IDs, messages and persistent values
    // start afresh and the numbers a test expects do not depend on the tests before it.
    StandinHost host;

    Callbacks() {
        // Set before declareInstances below, because the defaults calls made there run this
        // function.
        host.studyFunction = &nameItself;
        host.addChart(1).symbol = "ESZ6";
        StandinStudy& prices = host.addStudy(1, 3, false);
        prices.name = "Prices";
        // Both values are exact in binary, so the tests can compare floats for equality. The empty
        // second subgraph exists in the list yet has nothing to fetch.
        prices.subgraphs = {{1.5f, 2.5f}, {}};
        host.addStudy(1, 7, true);
        host.addStudy(2, 1, false).name = "Other";
        host.addStudy(2, 5, true);
        host.chart(1)->drawings = {{HorizontalLineDrawing, 10, 10, 1, std::string("a")},
                                   {RectangleDrawing, 20, 30, 2, std::nullopt, 6},
                                   {HorizontalLineDrawing, 11, 11, 3, std::string("b")},
                                   {HorizontalRayDrawing, 12, 12, 4, std::string("c")}};
        // Makes the defaults calls, after which instances 7 and 5 both go by "Mine".
        host.declareInstances();
    }

    // Runs fn inside a call of the instance.
    template <typename Fn>
    void as(int32_t chart, int32_t id, Fn fn) {
        // If fn did not run, none of its expectations would be checked and the test would pass
        // unnoticed; this turns that into a failure. ASSERT_TRUE returns from this helper, not
        // from the test that called it.
        ASSERT_TRUE(host.runAs(chart, id, fn));
    }
};

TEST_F(Callbacks, FormatPricePrintsFormatsZeroToNineAsDecimalsAndAnyOtherAsG) {
    struct Case {
        double value;
        int32_t format;
        const char* text;
    };
    // Formats 0 and 9 are the ends of the decimal range, while -1 and 10 lie just outside it.
    // -0.75 is an exact tie at one decimal and goes to the even digit, giving -0.8. 4500.25 has
    // six significant digits, which is the default precision of %g, so format 10 does not shorten
    // it.
    const Case cases[] = {{4500.25, 2, "4500.25"},  {4500.25, 0, "4500"}, {1.5, 9, "1.500000000"}, {-0.75, 1, "-0.8"},
                          {4500.25, 10, "4500.25"}, {0.5, -1, "0.5"},     {2.0, 100, "2"}};
    as(1, 7, [&](StudyInterface* r) {
        for (const Case& c : cases) {
            HostString text = r->formatPrice(c.value, c.format);
            EXPECT_STREQ(text.chars(), c.text) << c.value << " in format " << c.format;
            EXPECT_EQ(text.owned, 1);
        }
    });
}

TEST_F(Callbacks, StudiesByPositionAndIdEndPastTheLastOne) {
    as(1, 7, [](StudyInterface* r) {
        EXPECT_STREQ(r->studyNameAt(0), "Prices");
        EXPECT_STREQ(r->studyNameAt(1), "Mine");  // an unnamed instance goes by its display name
        // Chart 1 holds two studies at positions 0 and 1, so the first position past the end is 2.
        EXPECT_EQ(r->studyNameAt(2), nullptr);
        EXPECT_EQ(r->studyNameAt(-1), nullptr);
        EXPECT_EQ(r->studyIdAt(1, 0), 3);
        EXPECT_EQ(r->studyIdAt(1, 1), 7);
        // ID 0 marks the end of a chart's studies. An unknown chart, such as 9 below, gives the
        // same 0, so a caller cannot tell it from a chart whose studies are exhausted.
        EXPECT_EQ(r->studyIdAt(1, 2), 0);
        EXPECT_EQ(r->studyIdAt(2, 0), 1);
        EXPECT_EQ(r->studyIdAt(9, 0), 0);
        EXPECT_STREQ(r->studyNameById(2, 1).chars(), "Other");
        // The two ways to miss: a known chart without that study, and an unknown chart asked for
        // an ID that does exist on chart 1.
        for (auto [chart, id] : {std::pair{1, 99}, std::pair{9, 3}}) {
            HostString none = r->studyNameById(chart, id);
            EXPECT_STREQ(none.chars(), "");
            // The empty answer is marked as not owned, unlike the text of formatPrice, so there is
            // no buffer to give back.
            EXPECT_EQ(none.owned, 0);
        }
    });
    // Names are those of the calling instance's chart.
    as(2, 5, [](StudyInterface* r) {
        EXPECT_STREQ(r->studyNameAt(0), "Other");
        EXPECT_EQ(r->studyNameAt(2), nullptr);
    });
}

TEST_F(Callbacks, FetchFillsAnExistingSubgraphAndOtherwiseOnlyZeroesTheSize) {
    // The caller sits on chart 2 and asks for chart 1, which shows that the chart number in the
    // reference decides, not the chart of the calling instance.
    as(2, 5, [](StudyInterface* r) {
        SubgraphRef ref{1, 3, 0};
        SubgraphValues values;
        // This function and the 9 below are leftovers planted to show that a successful fetch
        // overwrites them with null and 0.
        values.fetch = [](uint32_t) { return 0; };
        values.defaultElement = 9;
        r->fetchSubgraphValues(&ref, &values);
        // An ASSERT, because the element reads below make sense only when the two values have
        // arrived.
        ASSERT_EQ(values.size, 2);
        EXPECT_EQ(values.count, 2);
        EXPECT_EQ(values.fetch, nullptr);
        EXPECT_EQ(values.defaultElement, 0.0f);
        EXPECT_EQ(values.elementAt(0), 1.5f);
        // An index past the end gives the last element, here element 1 of 2, and not the default
        // element.
        EXPECT_EQ(values.elementAt(5), 2.5f);

        // In order: unknown chart, unknown study, a subgraph that exists but is empty, an index
        // one past the two subgraphs, a negative index, and an instance that has no subgraphs.
        const SubgraphRef unknown[] = {{9, 3, 0}, {1, 99, 0}, {1, 3, 1}, {1, 3, 2}, {1, 3, -1}, {1, 7, 0}};
        for (SubgraphRef missing : unknown) {
            SCOPED_TRACE(std::to_string(missing.chartNumber) + "." + std::to_string(missing.studyId) + "." +
                         std::to_string(missing.subgraphIndex));
            float left[1] = {4};
            SubgraphValues kept;
            kept.elements = left;
            kept.size = 1;
            kept.fetch = [](uint32_t) { return 0; };
            kept.fetchArg = 6;
            kept.count = 1;
            kept.defaultElement = 8;
            auto fetch = kept.fetch;
            r->fetchSubgraphValues(&missing, &kept);
            // The size is the sole sign of a miss. The old pointer, the count of 1 and the rest
            // stay as they were, so a reader has to look at the size before trusting any other
            // field.
            EXPECT_EQ(kept.size, 0);
            EXPECT_EQ(kept.elements, left);
            EXPECT_EQ(kept.fetch, fetch);
            EXPECT_EQ(kept.fetchArg, 6u);
            EXPECT_EQ(kept.count, 1);
            EXPECT_EQ(kept.defaultElement, 8.0f);
        }
    });
}

TEST_F(Callbacks, DrawingsComeByKindAndIndexInTheChartsOrder) {
    as(2, 5, [](StudyInterface* r) {
        UserDrawing d;
        // Index 1 counts lines alone: the rectangle between them is skipped and the drawing at
        // price 11 is found.
        ASSERT_EQ(r->readUserDrawing(1, HorizontalLineDrawing, &d, 1), 1);
        EXPECT_EQ(d.price1, 11.0f);
        EXPECT_EQ(d.price2, 11.0f);
        EXPECT_EQ(d.lineColor, 3);
        // This line was given no second colour, so its own colour 3 stands in for it.
        EXPECT_EQ(d.secondColor, 3);
        EXPECT_STREQ(d.text.chars(), "b");
        EXPECT_EQ(d.text.owned, 1);

        ASSERT_EQ(r->readUserDrawing(1, RectangleDrawing, &d, 0), 1);
        EXPECT_EQ(d.price1, 20.0f);
        EXPECT_EQ(d.price2, 30.0f);
        EXPECT_EQ(d.lineColor, 2);
        EXPECT_EQ(d.secondColor, 6);
        EXPECT_STREQ(d.text.chars(), "");  // a drawing without text replaces the one before

        // Leaves 12 and "c" in the record, the values that the failing reads below must not
        // disturb.
        ASSERT_EQ(r->readUserDrawing(1, HorizontalRayDrawing, &d, 0), 1);
        EXPECT_EQ(d.price1, 12.0f);
        EXPECT_STREQ(d.text.chars(), "c");

        // No such drawing: 0, and the record keeps what it held.
        for (auto [chart, kind, index] : {std::tuple{1, 3, 2}, std::tuple{1, 40, 1}, std::tuple{1, 26, -1},
                                          std::tuple{2, 3, 0}, std::tuple{9, 3, 0}, std::tuple{1, 5, 0}}) {
            // The misses run one after another on the same record, so a change made by one of them
            // would show in the comparisons that follow it.
            EXPECT_EQ(r->readUserDrawing(chart, kind, &d, index), 0) << chart << " " << kind << " " << index;
            EXPECT_EQ(d.price1, 12.0f);
            EXPECT_STREQ(d.text.chars(), "c");
        }
    });
}

TEST_F(Callbacks, EachDrawingTextIsFreedByTheNextOneOrByTheRecord) {
    as(1, 7, [](StudyInterface* r) {
        // The test compares differences from this point, so what the fixture allocated before does
        // not count.
        PlatformCounters before = platformCounters();
        {
            // The inner scope destroys the record, and with it the last text, before the counters
            // are read again.
            UserDrawing d;
            for (int32_t i = 0; r->readUserDrawing(1, HorizontalLineDrawing, &d, i) != 0; ++i) {
            }
            r->readUserDrawing(1, RectangleDrawing, &d, 0);
            r->readUserDrawing(1, HorizontalRayDrawing, &d, 0);
        }
        // Three drawings carry a text: "a", "b" and "c". Reading "b" frees "a", the rectangle
        // without text frees "b", and the end of the scope frees "c".
        EXPECT_EQ(platformCounters().heapAllocs - before.heapAllocs, 3u);
        EXPECT_EQ(platformCounters().heapFrees - before.heapFrees, 3u);
    });
}

TEST_F(Callbacks, MenuItemsTakeIdsAcrossTheHostAndRemovalsAreAllRecorded) {
    as(1, 7, [this](StudyInterface* r) {
        EXPECT_EQ(r->addMenuItem(1, "Echo"), 1);
        EXPECT_EQ(r->addMenuItem(2, "Echo"), 2);
        host.menuAddFails = true;
        // A failed add gives -1 and uses up no ID: the next item gets 3, and "Lost" is missing
        // from the state below.
        EXPECT_EQ(r->addMenuItem(1, "Lost"), -1);
        host.menuAddFails = false;
        EXPECT_EQ(r->addMenuItem(1, "Echo"), 3);
        EXPECT_EQ(host.newestMenuItem(1), 3);
        r->removeMenuItem(1, 3);
        // With item 3 gone the newest on chart 1 is 1, because item 2 belongs to chart 2.
        EXPECT_EQ(host.newestMenuItem(1), 1);
        r->removeMenuItem(1, 1);
        EXPECT_EQ(host.newestMenuItem(1), 0);
        r->removeMenuItem(1, 2);  // item 2 is on chart 2
        r->removeMenuItem(1, -1);
        EXPECT_EQ(host.newestMenuItem(2), 2);
    });
    // Items are listed in the order they were added, then the removals in call order. Asking chart
    // 1 to remove item 2 is recorded but removes nothing, so item 2 still shows removed=0.
    EXPECT_EQ(host.state(),
              "menu chart=1 id=1 text=Echo removed=1\n"
              "menu chart=2 id=2 text=Echo removed=0\n"
              "menu chart=1 id=3 text=Echo removed=1\n"
              "remove chart=1 id=3\n"
              "remove chart=1 id=1\n"
              "remove chart=1 id=2\n"
              "remove chart=1 id=-1\n");
}

TEST_F(Callbacks, PersistentIntsAreEachInstancesOwnAndStayAtOneAddress) {
    int32_t* first = nullptr;
    as(2, 5, [&](StudyInterface* r) {
        // The pointer is kept beyond this call so that a later call can check that the value has
        // not moved, although more keys were added meanwhile.
        first = r->persistentInt(2);
        EXPECT_EQ(*first, 0);
        *first = 43200;
        *r->persistentInt(1) = 4;
    });
    as(1, 7, [&](StudyInterface* r) {
        // Reading a key is enough to create it, which is why key 2 of study 7 appears in the state
        // with value 0.
        EXPECT_EQ(*r->persistentInt(2), 0);
        *r->persistentInt(7) = -1;
    });
    as(2, 5, [&](StudyInterface* r) { EXPECT_EQ(r->persistentInt(2), first); });
    EXPECT_EQ(host.persistent(2, 5, 2), 43200);
    // Asking the host about an untouched key gives 0 without creating it: the state read next has
    // no key 3.
    EXPECT_EQ(host.persistent(2, 5, 3), 0);
    // Sorted by chart, study and key, not by first use: chart 2 was touched first, and its key 2
    // before its key 1.
    EXPECT_EQ(host.state(),
              "persistent chart=1 study=7 key=2 value=0\n"
              "persistent chart=1 study=7 key=7 value=-1\n"
              "persistent chart=2 study=5 key=1 value=4\n"
              "persistent chart=2 study=5 key=2 value=43200\n");
}

TEST_F(Callbacks, InputsArriveThroughFetchOnTheirFirstAccess) {
    StudyInterface& record = host.instanceOf(1, 7)->record;
    record.inputs.elements = nullptr;  // as before the defaults call's first access
    as(1, 7, [](StudyInterface* r) {
        EXPECT_EQ(r->inputs.elements, nullptr);
        // The null pointer makes elementAt fetch the inputs first. Index 500 is then held to the
        // last of the 128 inputs, number 127.
        StudyInput& last = r->inputs.elementAt(500);
        EXPECT_NE(r->inputs.elements, nullptr);
        EXPECT_EQ(r->inputs.count, 128);
        EXPECT_EQ(&last, &r->inputs.elements[127]);
        EXPECT_NE(r->inputs.elementAt(4).setListOptions, nullptr);
        EXPECT_EQ(r->inputs.elementAt(4).setListOptionsArg, 4);
    });
}

TEST_F(Callbacks, LogMessageKeepsEveryLineInCallOrder) {
    as(1, 7, [](StudyInterface* r) {
        r->logMessage("one", 0);
        r->logMessage("", 0);
        // The text must be stored as it is. Used as a format it would ask for arguments that
        // nobody passed.
        r->logMessage("%s%n", 0);
    });
    EXPECT_EQ(host.messages, (std::vector<std::string>{"one", "", "%s%n"}));
}

// Each callback goes by the name `watch` gives it, which an input change inside a callback names,
// and makes the changes that wait for it before it hands its name to `watch`.
TEST_F(Callbacks, EachCallbackMakesTheChangesWaitingForItsNameBeforeWatchSeesIt) {
    std::vector<std::string> events;
    host.watch = [&events](const char* callback, const StudyInterface&) {
        events.push_back(std::string("watch ") + callback);
    };
    std::vector<std::string> expected;
    // The order of this table becomes the expected order of events, so the calls further down have
    // to follow it. A callback added to the table needs a call at the same place there.
    for (const char* name : hostCallbackNames) {
        std::optional<HostCallback> callback = callbackNamed(name);
        ASSERT_TRUE(callback.has_value()) << name;
        // The 1 ties the change to the first call of its callback. The name is captured by value
        // because the change runs long after this turn of the loop.
        host.insideChanges.push_back(
            {*callback, 1, [&events, name](StandinHost&) { events.push_back(std::string("change ") + name); }});
        expected.push_back(std::string("change ") + name);
        expected.push_back(std::string("watch ") + name);
    }
    as(1, 7, [](StudyInterface* r) {
        r->logMessage("line", 0);
        r->studyNameAt(0);
        r->studyIdAt(1, 0);
        HostString name = r->studyNameById(1, 3);
        HostString price = r->formatPrice(1.5, 2);
        SubgraphRef ref{1, 3, 0};
        SubgraphValues values;
        r->fetchSubgraphValues(&ref, &values);
        UserDrawing drawing;
        r->readUserDrawing(1, HorizontalLineDrawing, &drawing, 0);
        r->addMenuItem(1, "Item");
        r->removeMenuItem(1, 1);
        r->persistentInt(1);
        // Called directly so that it happens exactly once; elementAt on the next line must find
        // the inputs in place, since a second fetch would add an event that is not expected.
        r->inputs.fetch(r->inputs.fetchArg);
        StudyInput& in = r->inputs.elementAt(0);
        in.setListOptions(in.setListOptionsArg, "a;b");
        r->formatPrice(2.5, 2);  // every change was made once
    });
    // The second formatPrice call finds no change waiting, so it adds a watch event alone.
    expected.emplace_back("watch formatPrice");
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(host.insideChanges.empty());
    EXPECT_FALSE(callbackNamed("FormatPrice").has_value());
}

}  // namespace
