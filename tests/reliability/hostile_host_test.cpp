// Host answers a careful host never gives: names that end the list of studies early, drawings
// without texts, values that claim more than they hold, inputs that never arrive or are too
// few. No call crashes or reads out of bounds, each answer is read as the study's contract reads
// it, and every call gives back what it took.
#include "reliability_fixture.h"

#include "log_file.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

const char complete[] = "export:out - data refresh complete";

// The host's own callbacks, kept while a test puts a hostile one in front of them.
const char* (*hostStudyNameAt)(int32_t) = nullptr;
int32_t (*hostReadUserDrawing)(int32_t, int32_t, UserDrawing*, int32_t) = nullptr;
int32_t (*hostFetchSubgraphValues)(SubgraphRef*, SubgraphValues*) = nullptr;

const char* endingName = nullptr;  // what the hostile studyNameAt answers at position 1
int32_t furthestPositionAsked = -1;

const char* endingAtPositionOne(int32_t position) {
    furthestPositionAsked = std::max(furthestPositionAsked, position);
    return position == 1 ? endingName : hostStudyNameAt(position);
}

// Every text of the drawing, NULL.
int32_t drawingWithoutTexts(int32_t chart, int32_t kind, UserDrawing* drawing, int32_t index) {
    int32_t found = hostReadUserDrawing(chart, kind, drawing, index);
    for (HostString* text : {&drawing->text, &drawing->auxText1, &drawing->auxText2}) {
        *text = nullptr;  // releases the host's copy
        text->data = nullptr;
    }
    return found;
}

struct ValuesAnswer {
    int32_t size;
    int32_t count;
    bool elements;  // false: elements NULL, and no fetch to provide them
};
ValuesAnswer valuesAnswer;

int32_t valuesClaimingMore(SubgraphRef* ref, SubgraphValues* values) {
    int32_t found = hostFetchSubgraphValues(ref, values);
    if (values->size < 1) return found;
    values->size = valuesAnswer.size;
    values->count = valuesAnswer.count;
    if (!valuesAnswer.elements) values->elements = nullptr;
    return found;
}

int32_t neverProvides(uint32_t) { return 1; }

using HostileHost = ReliabilityTest;

// The list ends at the first name that is NULL or empty: no position behind it is asked, and a
// same-named instance standing behind it is neither counted nor read.
TEST_F(HostileHost, ANullOrEmptyNameEndsTheListOfStudies) {
    addInstance(2);  // position 2, behind Values
    setSource(1, {1, 5, 0}, 2);
    setText(levelInputBase + 3, "B", 2);
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(name == nullptr ? "NULL" : "empty");
        endingName = name;
        for (int32_t id : {1, 2}) {
            StudyInterface& record = host.instanceOf(1, id)->record;
            hostStudyNameAt = record.studyNameAt;
            record.studyNameAt = &endingAtPositionOne;
        }
        furthestPositionAsked = -1;
        CallOptions everyStep;
        everyStep.currentIndex = 0;
        everyStep.updateStartIndex = 0;
        host.call(1, 2, everyStep);
        ResourceCount before = settledResources();
        recalculateAndExport();
        EXPECT_EQ(host.messages.back(), complete);
        EXPECT_EQ(settledResources(), before);
        EXPECT_EQ(furthestPositionAsked, 1);
        EXPECT_EQ(notesByLevel()["95.00"], "Title No 1");
        EXPECT_EQ(logLinesStarting("getSameStudies"), std::vector<std::string>{"getSameStudies for study id=1,i=0"});
        // Alone as far as it can tell, the instance behind the end adds an item at index 0, and,
        // not finding its own position, lets it go on the full recalculation.
        EXPECT_EQ(host.persistent(1, 2, menuItemIdKey), -1);
        for (int32_t id : {1, 2}) host.instanceOf(1, id)->record.studyNameAt = hostStudyNameAt;
    }
}

TEST_F(HostileHost, DrawingsWithoutTextsGiveEmptyNotes) {
    StudyInterface& record = host.instanceOf(1, 1)->record;
    hostReadUserDrawing = record.readUserDrawing;
    record.readUserDrawing = &drawingWithoutTexts;
    ResourceCount before = settledResources();
    recalculateAndExport();
    EXPECT_EQ(host.messages.back(), complete);
    EXPECT_EQ(settledResources(), before);
    std::map<std::string, std::string> byLevel = notesByLevel();
    EXPECT_EQ(byLevel["5.00"], "");
    EXPECT_EQ(byLevel["101.00"], " UP");
    EXPECT_EQ(byLevel["100.00"], " DOWN");
    EXPECT_EQ(byLevel["100.50"], "*");
    EXPECT_EQ(logLinesStarting("line drawn"), std::vector<std::string>{"line drawn : 5 color : 255 text : "});
}

// Values whose size claims more than their count holds: the index is clamped to the count, on
// this chart and on another; without values to read, the price is the default element, 0.
TEST_F(HostileHost, SubgraphValuesThatClaimMoreThanTheyHoldAreReadWithinTheirCount) {
    StandinStudy& remote = host.addStudy(2, 7, false);
    remote.name = "Remote";
    remote.subgraphs = {{1, 2, 3, 4}};
    setSource(2, {2, 7, 0});
    setText(levelInputBase + 6, "Remote");
    struct Case {
        ValuesAnswer answer;
        const char* here;   // the level of slot 1, on this chart at the current index 1
        const char* there;  // the level of slot 2, the last value on chart 2
    };
    const Case cases[] = {
        {{1000, 2, true}, "95.00", "2.00"},
        {{1000, 1, true}, "90.00", "1.00"},
        {{1000, 0, true}, "0.00", "0.00"},
        {{2147483647, 3, false}, "0.00", "0.00"},
    };
    StudyInterface& record = host.instanceOf(1, 1)->record;
    hostFetchSubgraphValues = record.fetchSubgraphValues;
    record.fetchSubgraphValues = &valuesClaimingMore;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer.size) + " values, " + std::to_string(c.answer.count) + " counted");
        valuesAnswer = c.answer;
        ResourceCount before = settledResources();
        recalculateAndExport();
        EXPECT_EQ(host.messages.back(), complete);
        EXPECT_EQ(settledResources(), before);
        std::map<std::string, std::string> byLevel = notesByLevel();
        EXPECT_EQ(byLevel[c.here].substr(0, 10), "Title No 1");
        EXPECT_NE(byLevel[c.there].find("Remote"), std::string::npos);
    }
}

// Inputs the host never provides, or provides none of: every reference is the default element,
// which the defaults call left holding its last declaration, so the study runs on "Unset" texts
// and No switches: it exports the header alone into the file Unset.
TEST_F(HostileHost, InputsThatNeverArriveLeaveEveryCallOnTheDefaultElement) {
    struct Case {
        const char* what;
        int32_t (*fetch)(uint32_t);
    };
    const Case cases[] = {{"a fetch that never provides", &neverProvides}, {"no fetch", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("Unset");
        StudyInterface& record = host.instanceOf(1, 1)->record;
        record.inputs.elements = nullptr;
        record.inputs.count = 0;
        record.inputs.fetch = c.fetch;
        CallOptions defaults;
        defaults.defaults = true;
        host.call(1, 1, defaults);
        EXPECT_STREQ(record.inputs.defaultElement.name.chars(), "Value No 28");
        ResourceCount before = settledResources();
        recalculateAndExport();
        EXPECT_EQ(host.messages.back(), complete);
        EXPECT_EQ(settledResources(), before);
        EXPECT_TRUE(notes("Unset").empty());
        EXPECT_EQ(readFile(configFile), std::string());
    }
}

// Ten input elements: the declarations past the ninth all land on the last, so inputs 9 to 98
// read as "Value No 28" holds them (an unset price source): no lines, no fill, no log, no level
// slot. The rectangles of the chart still give their levels.
TEST_F(HostileHost, TenInputElementsReadAsTheLastDeclarationHoldsThem) {
    StandinStudy& shortOne = host.addStudy(2, 21, true);
    shortOne.inputCount = 10;
    host.declareInstances();
    host.input(2, 21, inputExportFileName)->setText("short.csv");
    host.input(2, 21, inputChartsWithGraph)->setText("2");
    addDrawing(2, HorizontalLineDrawing, 7, 7, 1, "line");
    addDrawing(2, RectangleDrawing, 3, 2, 1, "S");
    CallOptions indexZero;
    indexZero.currentIndex = 0;
    host.call(2, 21, indexZero);
    CallOptions menu;
    menu.updateStartIndex = 0;
    menu.chosenMenuItemId = host.persistent(2, 21, menuItemIdKey);
    ASSERT_GT(menu.chosenMenuItemId, 0);
    ResourceCount before = settledResources();
    host.call(2, 21, menu);
    EXPECT_EQ(host.messages.back(), complete);
    EXPECT_EQ(settledResources(), before);
    std::vector<CsvRecord> rows = notes("short.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "S DOWN");
    EXPECT_EQ(rows[1][2], "S UP");
    EXPECT_EQ(readFile("export_tavimor__2_21_config.cfg"), std::string());
    EXPECT_EQ(readFile(logFileName), std::string());
}

}  // namespace
