// The host's side of a call and of an instance's life: the record it fills, what a call costs the
// host, the order of the defaults calls, the input setters and what the host gives back to the heap.
#include "counting_allocator.h"
#include "platform_counters.h"
#include "standin_host.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// What the last call showed the study, and the order of the calls.
struct Seen {
    // The zeros let a test tell a field that a call filled with something else from one that was
    // not touched.
    int32_t chartNumber = 0, studyId = 0, isDefaultsCall = 0, isLastCall = 0, currentIndex = 0, updateStartIndex = 0,
            chosenMenuItemId = 0;
    int64_t currentTimeMicros = 0;
    const char* chartSymbol = nullptr;
    float tickSize = 0;
    int32_t valueFormat = 0;
    std::vector<std::pair<int32_t, int32_t>> calls;
};
// The study function receives nothing but the record, so what it sees reaches the test through
// this global. The fixture's constructor clears it for each test.
Seen seen;

void recordingStudy(StudyInterface* r) {
    // The list grows with each call, while the fields below are overwritten and show the latest
    // call.
    seen.calls.emplace_back(r->chartNumber, r->studyId);
    seen.chartNumber = r->chartNumber;
    seen.studyId = r->studyId;
    seen.isDefaultsCall = r->isDefaultsCall;
    seen.isLastCall = r->isLastCall;
    seen.currentIndex = r->currentIndex;
    seen.updateStartIndex = r->updateStartIndex;
    seen.chosenMenuItemId = r->chosenMenuItemId;
    seen.currentTimeMicros = r->currentTimeMicros;
    seen.chartSymbol = r->chartSymbol;
    seen.tickSize = r->tickSize;
    seen.valueFormat = r->valueFormat;
}

// Reads what a common call reads, allocating nothing itself.
void readingStudy(StudyInterface* r) {
    int32_t* menu = r->persistentInt(1);
    *menu += r->inputs.elementAt(0).intValue();
    r->studyIdAt(r->chartNumber, 0);
    r->studyNameAt(0);
}

struct HostCall : ::testing::Test {
    StandinHost host;
    HostCall() { seen = Seen(); }
};

TEST_F(HostCall, DefaultsCallsGoInChartThenPositionOrderAndOnlyOnce) {
    host.studyFunction = &recordingStudy;
    // No addChart is needed first: adding a study to an unknown chart creates the chart, and
    // charts keep that order of creation.
    host.addStudy(2, 5, true);
    host.addStudy(2, 1, false).name = "Prices";
    host.addStudy(2, 4, true);
    host.addStudy(1, 9, true);
    host.declareInstances();
    host.addStudy(1, 3, true);
    host.declareInstances();
    using Calls = std::vector<std::pair<int32_t, int32_t>>;
    // Chart 2 was created first, so its instances 5 and 4 lead; study 1 is no instance and gets no
    // call. The second declareInstances calls just the new instance 3, which therefore stands
    // last.
    EXPECT_EQ(seen.calls, (Calls{{2, 5}, {2, 4}, {1, 9}, {1, 3}}));
    EXPECT_EQ(seen.isDefaultsCall, 1);
    // The host's clock starts at noon: 12 * 3600 = 43200 seconds, or 43,200,000,000 microseconds,
    // which needs 64 bits.
    EXPECT_EQ(seen.currentTimeMicros, 12LL * 3600 * 1000000);
}

TEST_F(HostCall, EachCallCarriesItsOwnValuesAndTheChartsValues) {
    host.studyFunction = &recordingStudy;
    StandinChart& chart = host.addChart(4);
    chart.tickSize = 0.5f;
    chart.valueFormat = 3;
    host.addStudy(4, 2, true);
    host.declareInstances();
    CallOptions options;
    options.lastCall = true;
    // Both indexes are 1 in fresh options, so a 0 proves that the given values reach the record.
    options.currentIndex = 0;
    options.updateStartIndex = 0;
    options.chosenMenuItemId = 6;
    host.timeMicros = 5;
    host.call(4, 2, options);
    const Seen& s = seen;
    EXPECT_EQ(s.chartNumber, 4);
    EXPECT_EQ(s.studyId, 2);
    EXPECT_EQ(s.isDefaultsCall, 0);
    EXPECT_EQ(s.isLastCall, 1);
    EXPECT_EQ(s.currentIndex, 0);
    EXPECT_EQ(s.updateStartIndex, 0);
    EXPECT_EQ(s.chosenMenuItemId, 6);
    EXPECT_EQ(s.currentTimeMicros, 5);
    EXPECT_EQ(s.chartSymbol, nullptr);  // a chart without a symbol
    EXPECT_EQ(s.tickSize, 0.5f);
    EXPECT_EQ(s.valueFormat, 3);

    seen.calls.clear();
    // First a study that chart 4 does not have, then a chart that does not exist. The list was
    // emptied just before, so any call made would show.
    host.call(4, 9, CallOptions());
    host.call(8, 2, CallOptions());
    EXPECT_TRUE(seen.calls.empty());  // no such instance: nothing is called
}

TEST_F(HostCall, TheHostsPartOfACallAllocatesNothingAndOpensNoFile) {
    host.studyFunction = &readingStudy;
    host.addChart(1).symbol = "ESZ6";
    host.addStudy(1, 1, true);
    host.declareInstances();
    host.call(1, 1, CallOptions());  // the first call touches the persistent key
    // Both counters are read after the warm-up call, so allocations that happen once do not count
    // against the repeated calls below.
    uint64_t news = newCounter().calls;
    PlatformCounters before = platformCounters();
    CallOptions options;
    options.chosenMenuItemId = 3;
    for (int i = 0; i < 3; ++i) host.call(1, 1, options);
    EXPECT_EQ(newCounter().calls, news);
    EXPECT_EQ(platformCounters().heapAllocs, before.heapAllocs);
    EXPECT_EQ(platformCounters().fileOpens, before.fileOpens);
}

TEST_F(HostCall, SettersKeepTheDeclaredKindAndFreeWhatTheInputOwned) {
    host.addStudy(1, 1, true);
    host.declareInstances();
    StudyInput& in = *host.input(1, 1, 0);
    in.name = "Note";
    in.setText("declared");

    // An empty text and no text are different settings: the first is an owned buffer holding "",
    // the second owns nothing and reads back as "Unset".
    host.setText(in, std::string(""));
    EXPECT_EQ(in.kind, TextInput);
    EXPECT_EQ(in.ownsText(), 1);
    EXPECT_STREQ(in.textValue(), "");  // the empty text is a text
    host.setText(in, std::nullopt);
    EXPECT_EQ(in.ownsText(), 0);
    EXPECT_STREQ(in.textValue(), "Unset");
    host.setText(in, std::string("up"));
    EXPECT_STREQ(in.textValue(), "up");

    StudyInput& color = *host.input(1, 1, 1);
    color.setIntValue(ColorInput, 0);
    // setInt takes no kind, so the input must stay a ColorInput, as it was declared one line
    // earlier.
    host.setInt(color, 0xff00ff);
    EXPECT_EQ(color.kind, ColorInput);
    EXPECT_EQ(color.colorValue(), 0xff00ff);
    StudyInput& yes = *host.input(1, 1, 2);
    yes.setIntValue(YesNoInput, 0);
    host.setYesNo(yes, true);
    EXPECT_EQ(yes.kind, YesNoInput);
    EXPECT_TRUE(yes.yesNoValue());

    EXPECT_EQ(host.input(1, 1, "Note"), &in);
    EXPECT_EQ(host.input(1, 1, ""), nullptr);  // undeclared inputs have no name
    EXPECT_EQ(host.input(1, 1, "note"), nullptr);
    // Inputs run from 0 to 127, so 128 is the first index without one.
    EXPECT_EQ(host.input(1, 1, 128), nullptr);
}

void declareList(StudyInterface* r) {
    // Input 1 carries the list and input 0 stays bare, so that the test can also try an input that
    // has no options.
    StudyInput& list = r->inputs.elementAt(1);
    list.name = "Align";
    list.setListOptions(list.setListOptionsArg, "left;center;right");
    // Options count from 0, so 2 selects "right".
    list.setIntValue(CustomListInput, 2);
}

TEST_F(HostCall, ACustomListsOptionSetsItsIndexAndSelectedText) {
    host.studyFunction = &declareList;
    host.addStudy(1, 1, true);
    host.declareInstances();
    StudyInput& list = *host.input(1, 1, "Align");
    EXPECT_STREQ(list.selectedOption, "right");  // from the defaults call
    EXPECT_TRUE(host.setListOption(1, 1, list, "center"));
    EXPECT_EQ(list.intValue(), 1);
    EXPECT_STREQ(list.selectedOption, "center");
    EXPECT_EQ(host.listOptionIndex(1, 1, list, "middle"), -1);
    // A refused option leaves both the index and the selected text alone, as the last check of
    // this test confirms.
    EXPECT_FALSE(host.setListOption(1, 1, list, "middle"));
    EXPECT_FALSE(host.setListOption(1, 1, *host.input(1, 1, 0), "left"));  // no list
    EXPECT_STREQ(list.selectedOption, "center");
}

// Everything the study hands the host, and every copy the host makes, goes back to the heap.
void declareTexts(StudyInterface* r) {
    r->studyDisplayName = "Echo";
    r->studyDescription = "Texts for the host";
    for (int32_t i = 0; i < 3; ++i) {
        r->inputs.elementAt(i).name.format("Input %i", i);
        r->inputs.elementAt(i).setText("text");
    }
}

TEST_F(HostCall, AnInstanceGivesBackEveryBufferWhenItGoesAway) {
    // Taken before the host exists, so that whatever its construction allocates is part of the
    // balance.
    PlatformCounters before = platformCounters();
    {
        StandinHost scoped;
        scoped.studyFunction = &declareTexts;
        scoped.addStudy(1, 1, true);
        scoped.declareInstances();
        // Replaces the study's own text with a copy made by the host, so buffers from both sides
        // have to be freed.
        scoped.setText(*scoped.input(1, 1, "Input 0"), std::string("trader's"));
        scoped.setInt(*scoped.input(1, 1, "Input 1"), 0);  // frees the text it held
        // Keeps the balance below from holding merely because nothing was allocated. The study
        // makes 8 buffers, namely 2 record texts, 3 input names and 3 input texts, and the host's
        // copy of the new text is the ninth.
        EXPECT_GT(platformCounters().heapAllocs - before.heapAllocs, 8u);
    }
    EXPECT_EQ(platformCounters().heapAllocs - before.heapAllocs, platformCounters().heapFrees - before.heapFrees);
}

}  // namespace
