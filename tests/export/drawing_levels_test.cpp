// Levels from chart drawings: the order of the merges, the rectangle's notes, the import switches
// and the fill levels, whose loop ends for every step and edge and is cut at its bound.
#include "export_fixture.h"

#include "drawing_levels.h"
#include "log_file.h"

#include <cmath>
#include <limits>

namespace {

class DrawingLevelsTest : public ExportTest {
protected:
    LevelStore store;

    DrawingLevelsTest() { emptyLogFile(); }

    void scan(int32_t chart = 1) {
        run([&](StudyInterface* record) {
            FileHandle log(openLogForAppend());
            scanChartDrawings(chart, takeSettingInputs(record), store, record, log.handle);
        });
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> all;
        for (const HostString& key : store.levelKeys) all.emplace_back(key.chars());
        return all;
    }

    size_t fillLevels() const { return logLinesStarting("updateLevels").size() - 2; }
};

TEST_F(DrawingLevelsTest, LinesThenRaysThenEachRectanglesHighLowAndFillLevelsFromTheLowestUp) {
    addDrawing(1, RectangleDrawing, 101, 100, 0x00ff00, "S");
    addDrawing(1, HorizontalRayDrawing, 50, 50, 1, "Y");
    addDrawing(1, HorizontalLineDrawing, 4500.25f, 4500.25f, 0x0000ff, "R1");
    addDrawing(1, HorizontalLineDrawing, 20, 20, 2, std::nullopt);
    scan();
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "processing graph for chart number 1",
                              "line drawn : 4500 color : 255 text : R1",
                              "updateLevels level[4500.25] color[255] text[R1]",
                              "line drawn : 20 color : 2 text : ",
                              "updateLevels level[20.00] color[2] text[]",
                              "line ray drawn : 50 color : 1 text : Y",
                              "updateLevels level[50.00] color[1] text[Y]",
                              "found rect[101.00,100.00] color[65280] text[S]",
                              "updateLevels level[101.00] color[65280] text[S UP]",
                              "updateLevels level[100.00] color[65280] text[S DOWN]",
                              "updateLevels level[100.25] color[65280] text[*]",
                              "updateLevels level[100.50] color[65280] text[*]",
                              "updateLevels level[100.75] color[65280] text[*]",
                          }));
    EXPECT_STREQ(store.levelNotes[HostString("4500.25")].chars(), "R1");
    EXPECT_EQ(store.levelColors[HostString("4500.25")], 0x0000ff);
}

TEST_F(DrawingLevelsTest, ARectangleWithSwappedEdgesGivesTheSameLevels) {
    addDrawing(1, RectangleDrawing, 100, 101, 7, "S");
    scan();
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "found rect[100.00,101.00] color[7] text[S]");
    EXPECT_EQ(keys(), (std::vector<std::string>{"101.00", "100.00", "100.25", "100.50", "100.75"}));
    EXPECT_STREQ(store.levelNotes[HostString("101.00")].chars(), "S UP");
    EXPECT_STREQ(store.levelNotes[HostString("100.00")].chars(), "S DOWN");
}

TEST_F(DrawingLevelsTest, RectangleNotesAreTheTextAndTheSuffixes) {
    struct Case {
        std::optional<std::string> text;
        const char* highSuffix;  // NULL: the input holds no text
        const char* high;
        const char* low;
    };
    const Case cases[] = {
        {"S", " UP", "S UP", "S DOWN"},
        {std::nullopt, " UP", " UP", " DOWN"},
        {"S", nullptr, "SUnset", "S DOWN"},
    };
    setYesNo(inputFillSinglePrint, false);
    for (const Case& c : cases) {
        store = LevelStore();
        host.chart(1)->drawings.clear();
        addDrawing(1, RectangleDrawing, 2, 1, 0, c.text);
        setText(inputHighSuffix, c.highSuffix);
        scan();
        EXPECT_STREQ(store.levelNotes[HostString("2.00")].chars(), c.high);
        EXPECT_STREQ(store.levelNotes[HostString("1.00")].chars(), c.low);
    }
}

// Each drawing has a second colour apart from its line colour: lines and rays take the line
// colour, every level of a rectangle the second one.
TEST_F(DrawingLevelsTest, LinesAndRaysTakeTheirLineColourAndRectanglesTheirSecondColour) {
    host.chart(1)->tickSize = 0.5f;
    addDrawing(1, HorizontalLineDrawing, 10, 10, 1, "L");
    addDrawing(1, HorizontalRayDrawing, 11, 11, 3, "Y");
    addDrawing(1, RectangleDrawing, 13, 12, 5, "S");
    for (StandinDrawing& drawing : host.chart(1)->drawings) drawing.secondColor = drawing.color + 1;
    scan();
    EXPECT_EQ(keys(), (std::vector<std::string>{"10.00", "11.00", "13.00", "12.00", "12.50"}));
    for (auto [key, color] : {std::pair{"10.00", 1}, std::pair{"11.00", 3}, std::pair{"13.00", 6},
                              std::pair{"12.00", 6}, std::pair{"12.50", 6}})
        EXPECT_EQ(store.levelColors[HostString(key)], color) << key;
    EXPECT_EQ(logLinesStarting("found rect"), std::vector<std::string>{"found rect[13.00,12.00] color[6] text[S]"});
}

TEST_F(DrawingLevelsTest, TheImportSwitchesChooseTheKindsRead) {
    struct Case {
        bool lines, rectangles, fill;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {true, true, true, {"10.00", "11.00", "13.00", "12.00", "12.50"}},
        {false, true, true, {"13.00", "12.00", "12.50"}},
        {true, false, true, {"10.00", "11.00"}},
        {true, true, false, {"10.00", "11.00", "13.00", "12.00"}},
    };
    host.chart(1)->tickSize = 0.5f;
    addDrawing(1, RectangleDrawing, 13, 12, 0, "S");
    addDrawing(1, HorizontalRayDrawing, 11, 11, 0, "Y");
    addDrawing(1, HorizontalLineDrawing, 10, 10, 0, "L");
    for (const Case& c : cases) {
        store = LevelStore();
        setYesNo(inputImportLine, c.lines);
        setYesNo(inputImportSinglePrint, c.rectangles);
        setYesNo(inputFillSinglePrint, c.fill);
        scan();
        EXPECT_EQ(keys(), c.keys) << c.lines << c.rectangles << c.fill;
    }
}

TEST_F(DrawingLevelsTest, AChartWithoutDrawingsGivesOnlyItsFirstLine) {
    host.addChart(2);
    scan(2);
    scan(0);  // no such chart
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"processing graph for chart number 2", "processing graph for chart number 0"}));
    EXPECT_TRUE(store.levelKeys.empty());
}

TEST_F(DrawingLevelsTest, TheFillEndsForEveryStepAndEdge) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float tickSize, price1, price2;
        size_t fillLevels;
    };
    const Case cases[] = {
        {0.25f, 101, 100, 3},
        {0, 101, 100, 0},
        {-1, 101, 100, 0},
        {nan, 101, 100, 0},
        {inf, 101, 100, 0},
        {0.25f, 101, -inf, 0},
        {0.25f, inf, 100, 0},
        {0.25f, nan, 100, 0},
        {0.25f, 100.25f, 100, 0},  // not taller than a step
        {0.25f, 100, 100, 0},
        {0.25f, 1e8f + 64, 1e8f, 0},    // the step is lost in a float of that size
        {0.25f, 4194400, 4194300, 16},  // the sum grows up to 4194304, then stops
    };
    for (const Case& c : cases) {
        emptyLogFile();
        store = LevelStore();
        host.chart(1)->drawings.clear();
        host.chart(1)->tickSize = c.tickSize;
        addDrawing(1, RectangleDrawing, c.price1, c.price2, 0, "S");
        scan();
        EXPECT_EQ(fillLevels(), c.fillLevels) << "tickSize " << c.tickSize << " edges " << c.price1 << ", " << c.price2;
    }
}

// Lowers the bound of fill levels for one test.
struct FillLevelLimit {
    int32_t previous = fillLevelLimit;
    explicit FillLevelLimit(int32_t limit) { fillLevelLimit = limit; }
    ~FillLevelLimit() { fillLevelLimit = previous; }
};

TEST_F(DrawingLevelsTest, TheFillOfOneRectangleIsCutAtItsBoundWithALogLine) {
    FillLevelLimit limit(3);
    addDrawing(1, RectangleDrawing, 2, 0, 0, "S");      // 7 fill levels without the bound
    addDrawing(1, RectangleDrawing, 101, 100, 0, "T");  // exactly 3
    scan();
    EXPECT_EQ(logLinesStarting("fill cut"), std::vector<std::string>{"fill cut at 3 levels for rect[2.00,0.00]"});
    EXPECT_EQ(keys(), (std::vector<std::string>{"2.00", "0.00", "0.25", "0.50", "0.75", "101.00", "100.00", "100.25",
                                                "100.50", "100.75"}));
}

}  // namespace
