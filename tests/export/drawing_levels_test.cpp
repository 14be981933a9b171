// Levels from chart drawings: the order of the merges, the rectangle's notes, the import switches
// and the fill levels, whose loop ends for every step and edge and is cut at the export's bound.
#include "export_fixture.h"

#include "drawing_levels.h"
#include "log_file.h"

#include <cmath>
#include <limits>

namespace {

class DrawingLevelsTest : public ExportTest {
protected:
    LevelStore store;
    FillLevelCount fills{fillLevelLimit};

    DrawingLevelsTest() { emptyLogFile(); }

    void scan(int32_t chart = 1) {
        run([&](StudyInterface* record) {
            FileHandle log(openLogForAppend());
            scanChartDrawings(chart, takeSettingInputs(record), store, fills, record, log.handle);
        });
    }

    std::vector<std::string> keys() const { return keysOf(store); }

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
    EXPECT_EQ(noteOf(store, "4500.25"), "R1");
    EXPECT_EQ(levelColor(store, "4500.25"), 0x0000ff);
}

TEST_F(DrawingLevelsTest, ARectangleWithSwappedEdgesGivesTheSameLevels) {
    addDrawing(1, RectangleDrawing, 100, 101, 7, "S");
    scan();
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "found rect[100.00,101.00] color[7] text[S]");
    EXPECT_EQ(keys(), (std::vector<std::string>{"101.00", "100.00", "100.25", "100.50", "100.75"}));
    EXPECT_EQ(noteOf(store, "101.00"), "S UP");
    EXPECT_EQ(noteOf(store, "100.00"), "S DOWN");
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
        EXPECT_EQ(noteOf(store, "2.00"), c.high);
        EXPECT_EQ(noteOf(store, "1.00"), c.low);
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
        EXPECT_EQ(levelColor(store, key), color) << key;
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
    EXPECT_TRUE(store.levelNotes.empty());
}

// Every end of a fill but reaching its high edge says in one log line where the fill stopped and
// why; the edges of a rectangle that is not finite print as the platform prints them, so those
// cases give only the end of the line.
TEST_F(DrawingLevelsTest, TheFillEndsForEveryStepAndEdge) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string noStep = "fill stopped at 100.00 for rect[101.00,100.00]: tickSize is not above 0";
    const std::string edge = ": an edge is not finite";
    struct Case {
        float tickSize, price1, price2;
        size_t fillLevels;
        std::string stop;  // the stop line, or its end; empty: none
    };
    const Case cases[] = {
        {0.25f, 101, 100, 3, ""},
        {0, 101, 100, 0, noStep},
        {-1, 101, 100, 0, noStep},
        {nan, 101, 100, 0, noStep},
        {inf, 101, 100, 0, ""},  // the first step passes the high edge
        {0.25f, 101, -inf, 0, edge},
        {0.25f, inf, 100, 0, edge},
        {0.25f, nan, 100, 0, edge},
        {0.25f, 100.25f, 100, 0, ""},  // not taller than a step
        {0.25f, 100, 100, 0, ""},
        {0.25f, 1e8f + 64, 1e8f, 0,
         "fill stopped at 100000000.00 for rect[100000064.00,100000000.00]: tickSize no longer moves the price"},
        {0.25f, 4194400, 4194300, 16,  // the sum grows up to 4194304, then stops
         "fill stopped at 4194304.00 for rect[4194400.00,4194300.00]: tickSize no longer moves the price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tickSize " << c.tickSize << " edges " << c.price1 << ", " << c.price2);
        emptyLogFile();
        store = LevelStore();
        host.chart(1)->drawings.clear();
        host.chart(1)->tickSize = c.tickSize;
        addDrawing(1, RectangleDrawing, c.price1, c.price2, 0, "S");
        scan();
        EXPECT_EQ(fillLevels(), c.fillLevels);
        std::vector<std::string> stops = logLinesStarting("fill stopped at ");
        if (c.stop.empty()) {
            EXPECT_TRUE(stops.empty()) << stops[0];
        } else {
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_EQ(stops[0].substr(stops[0].size() - std::min(stops[0].size(), c.stop.size())), c.stop);
        }
    }
    EXPECT_FALSE(fills.cut);
}

// The bound counts the fill levels of the whole export: the fill that would pass it is cut with
// a log line, and every later rectangle, on this chart or the next, gives its edges only.
TEST_F(DrawingLevelsTest, TheFillLevelsOfAllRectanglesAreCutTogetherAtTheBound) {
    fills = FillLevelCount{4};
    addDrawing(1, RectangleDrawing, 101, 100, 0, "T");  // its 3 fill levels
    addDrawing(1, RectangleDrawing, 2, 0, 0, "S");      // one of its 7
    host.addChart(2);
    addDrawing(2, RectangleDrawing, 11, 10, 0, "U");
    scan(1);
    scan(2);
    EXPECT_EQ(logLinesStarting("fill cut"), (std::vector<std::string>{"fill cut at 4 levels for rect[2.00,0.00]",
                                                                      "fill cut at 4 levels for rect[11.00,10.00]"}));
    EXPECT_EQ(keys(), (std::vector<std::string>{"101.00", "100.00", "100.25", "100.50", "100.75", "2.00", "0.00",
                                                "0.25", "11.00", "10.00"}));
    EXPECT_EQ(fills.made, 4);
    EXPECT_TRUE(fills.cut);

    // A fill that ends exactly at the bound is whole.
    store = LevelStore();
    fills = FillLevelCount{3};
    host.chart(1)->drawings.resize(1);
    scan(1);
    EXPECT_FALSE(fills.cut);
    EXPECT_EQ(fills.made, 3);
}

}  // namespace
