// Levels from the study's own level inputs: which slots are read, the request, the index rule
// that picks the price, and the log lines of a call.
#include "export_fixture.h"

#include "input_levels.h"
#include "log_file.h"

#include <deque>

namespace {

// What the host writes for one request: every field, or only size as a host may do.
struct Answer {
    // The price lookup uses both numbers: with size 10 and count 4 the last value is index 3, so
    // the price is 103.
    int32_t size = 0;
    int32_t count = 0;
    // False hands back a null elements pointer while size and count stay as given.
    bool elements = true;
    bool onlySize = false;
};

// Each value is 100 plus its index, so a key such as "105.00" tells directly which index was
// picked.
const float values[10] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
std::deque<Answer> answers;         // one per request, in order; none left: size 0
std::vector<SubgraphRef> requests;  // every request, as it came

// Stands in for the host's fetch. It copies the reference into requests before answering, and it
// takes one answer per call, so the tests list answers in slot order.
int32_t answerRequest(SubgraphRef* ref, SubgraphValues* out) {
    requests.push_back(*ref);
    Answer a;
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    out->size = a.size;
    // Returning here leaves elements, count, fetch and defaultElement as the caller passed them
    // in, which shows what the caller had there beforehand.
    if (a.onlySize) return 1;
    out->elements = a.elements ? const_cast<float*>(values) : nullptr;
    out->count = a.count;
    out->fetch = nullptr;
    out->defaultElement = 0;
    return 1;
}

class InputLevelsTest : public ExportTest {
protected:
    // Kept across processInputs calls within a test, so a second call merges into the levels of
    // the first unless the test assigns a new store.
    LevelStore store;

    // The answers and requests are globals and outlive a fixture, so leftovers of an earlier test
    // must go before the next one starts.
    InputLevelsTest() {
        answers.clear();
        requests.clear();
        emptyLogFile();
    }

    // Runs one pass over the slots inside a host call, with answerRequest in place of the host's
    // fetch. The position shows up in the tests as the idx of the first log line.
    void processInputs(int32_t currentIndex = 1, int32_t slotLimit = levelSlotLimit, int32_t position = 0) {
        CallOptions options;
        options.currentIndex = currentIndex;
        run(
            [&](StudyInterface* record) {
                record->fetchSubgraphValues = &answerRequest;
                FileHandle log(openLogForAppend());
                processStudyInputsDirectly(position, takeSettingInputs(record), store, record, log.handle,
                                           levelInputBase, slotLimit);
            },
            options);
    }

    // With no level or several, the result is the count as text, so a failed comparison shows how
    // many there were.
    std::string onlyKey() const {
        if (store.levelNotes.size() != 1) return "levels: " + std::to_string(store.levelNotes.size());
        return store.levelNotes[0].key();
    }
};

// On chart 1 the index is held within the values: -3 gives index 0 and "100.00", 12 gives index 9
// and "109.00". On chart 4 currentIndex 5 plays no part, and ten values give "109.00".
TEST_F(InputLevelsTest, ThePriceIsAtCurrentIndexOnTheOwnChartAndTheLastValueElsewhere) {
    struct Case {
        int32_t chart;  // of the request; the study is on chart 1
        int32_t currentIndex;
        Answer answer;
        const char* key;
    };
    const Case cases[] = {
        {1, 5, {10, 10}, "105.00"},    {1, -3, {10, 10}, "100.00"}, {1, 12, {10, 10}, "109.00"},
        {4, 5, {10, 10}, "109.00"},    {4, 5, {10, 4}, "103.00"},   {4, 5, {1, 1}, "100.00"},
        {4, 5, {3, 3, false}, "0.00"},  // no elements: the zeroed default element
        {1, 5, {3, 0}, "0.00"},         // no addressable element
    };
    for (const Case& c : cases) {
        store = LevelStore();
        setSource(1, {c.chart, 2, 0});
        answers = {c.answer};
        processInputs(c.currentIndex);
        EXPECT_EQ(onlyKey(), c.key) << "chart " << c.chart << " currentIndex " << c.currentIndex << " size "
                                    << c.answer.size << " count " << c.answer.count;
    }
}

// Both 75 and -1 are requested as 59. Slot 1 counts as set through its subgraph 1 alone, although
// its chart and study are 0, while the untouched slot 2 makes no request.
TEST_F(InputLevelsTest, OnlySetSlotsAreRequestedWithTheSubgraphLimitedTo59) {
    setSource(1, {0, 0, 1});
    setSource(3, {4, 2, 75});
    setSource(4, {4, 2, -1});
    setSource(5, {4, 2, 59});
    setSource(28, {4, 2, 3});
    processInputs();
    std::vector<std::vector<int32_t>> asked;
    for (const SubgraphRef& r : requests) asked.push_back({r.chartNumber, r.studyId, r.subgraphIndex});
    EXPECT_EQ(asked, (std::vector<std::vector<int32_t>>{{0, 0, 1}, {4, 2, 59}, {4, 2, 59}, {4, 2, 59}, {4, 2, 3}}));
}

// The limit is exclusive and slots count from 1: limit 1 reads nothing, limit 2 reads slot 1 but
// not slot 2.
TEST_F(InputLevelsTest, TheSlotLimitEndsTheSlotsRead) {
    setSource(1, {4, 2, 0});
    setSource(2, {4, 2, 1});
    processInputs(1, 1);
    EXPECT_TRUE(requests.empty());
    processInputs(1, 2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].subgraphIndex, 0);
}

TEST_F(InputLevelsTest, EachSlotLogsBeforeItsRequestAndAfterItsMerge) {
    processInputs(1, levelSlotLimit, 7);
    EXPECT_EQ(logLines(), std::vector<std::string>{"processStudyInputsDirectly:idx=7"});  // a fresh study

    emptyLogFile();
    setSource(5, {4, 2, 0});  // inputs 27, 28 and 29
    answers = {{1, 1}};
    processInputs(1, levelSlotLimit, 0);
    // Slot 5 is still set, so it takes the first of the two answers below. Slot 6 gets size 0 and
    // logs its "Processing" line, but neither merges nor logs an update.
    setSource(6, {4, 2, 1});  // a subgraph without values
    answers = {{1, 1}, {0, 0}};
    processInputs(1, levelSlotLimit, 0);
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "processStudyInputsDirectly:idx=0",
                              "processStudyInputsDirectly: Processing input 5, text=[Title No 5], color=16711935",
                              "updateLevels level[100.00] color[16711935] text[Title No 5]",
                              "processStudyInputsDirectly: Updated level [100.00] text=[Title No 5] color=16711935",
                              "processStudyInputsDirectly:idx=0",
                              "processStudyInputsDirectly: Processing input 5, text=[Title No 5], color=16711935",
                              "updateLevels level[100.00] color[16711935] text[Title No 5]",
                              "processStudyInputsDirectly: Updated level [100.00] text=[Title No 5] color=16711935",
                              "processStudyInputsDirectly: Processing input 6, text=[Title No 6], color=16711935",
                          }));
}

TEST_F(InputLevelsTest, NotesAreTakenAsTheInputsHoldThem) {
    setText(levelInputBase + 3, nullptr);           // slot 1: no text
    // The percent signs must come through unchanged, so the note may never serve as a format
    // string.
    setText(levelInputBase + 6, "50% retrace %s");  // slot 2
    input(levelInputBase + 7).setIntValue(ColorInput, 0x0000ff);
    setSource(1, {4, 2, 0});
    setSource(2, {4, 2, 0});
    setSource(3, {4, 2, 0});
    // Chart 4 is not the study's own, so the last value counts: index 0 gives 100.00 for slot 1,
    // index 1 gives 101.00 for slots 2 and 3.
    answers = {{1, 1}, {2, 2}, {2, 2}};  // slots 2 and 3 meet at one price
    processInputs();
    EXPECT_EQ(noteOf(store, "100.00"), "Unset");
    EXPECT_EQ(noteOf(store, "101.00"), "50% retrace %s/Title No 3");
    // The level keeps the colour of slot 2, which came first; the log line checked next carries
    // slot 3's own text and colour, not the joined result.
    EXPECT_EQ(levelColor(store, "101.00"), 0x0000ff);
    EXPECT_EQ(logLinesStarting("processStudyInputsDirectly: Updated").back(),
              "processStudyInputsDirectly: Updated level [101.00] text=[Title No 3] color=16711935");
}

// Slot 2 reads index 4, 104.00. Slot 3 then changes size to 3 and still finds slot 2's elements
// and count 5, so it reads index 2, 102.00. Zeroing before every slot would turn that into a
// second 0.00, merged into slot 1's level.
TEST_F(InputLevelsTest, ValuesAreZeroedOnceAndKeepWhatTheHostLeavesInThem) {
    setSource(1, {4, 2, 0});
    setSource(2, {4, 2, 1});
    setSource(3, {4, 2, 2});
    Answer sizeOnly;
    sizeOnly.size = 3;
    sizeOnly.onlySize = true;
    answers = {sizeOnly, {5, 5}, sizeOnly};
    processInputs();
    // Slot 1 finds the zeroing; slot 3 the elements slot 2's answer left.
    EXPECT_EQ(keysOf(store), (std::vector<std::string>{"0.00", "104.00", "102.00"}));
}

TEST_F(InputLevelsTest, PricesAreLoggedWithTwoDecimals) {
    // Static, so that the lambda below can use it without a capture; a capturing lambda would not
    // convert to the plain function pointer that answerRequest also fits.
    static const float tenth[1] = {0.1f};
    setSource(1, {4, 2, 0});
    run([&](StudyInterface* record) {
        record->fetchSubgraphValues = [](SubgraphRef*, SubgraphValues* out) -> int32_t {
            out->elements = const_cast<float*>(tenth);
            out->size = out->count = 1;
            return 1;
        };
        FileHandle log(openLogForAppend());
        // Called directly because processInputs would install answerRequest, whose values are all
        // whole numbers. As a float 0.1 is slightly more than 0.1, and the log must still read
        // 0.10.
        processStudyInputsDirectly(0, takeSettingInputs(record), store, record, log.handle, levelInputBase,
                                   levelSlotLimit);
    });
    EXPECT_EQ(
        logLinesStarting("processStudyInputsDirectly: Updated"),
        std::vector<std::string>{"processStudyInputsDirectly: Updated level [0.10] text=[Title No 1] color=16711935"});
}

}  // namespace
