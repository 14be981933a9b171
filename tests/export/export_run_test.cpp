// The export run: its steps and log lines in order, the chart list, the rows in byte order of
// their keys, and its ends: the file that cannot be created, the replacement of the notes file,
// the write that fails, an exception.
#include "export_fixture.h"

#include "export_run.h"
#include "file_size_limit.h"
#include "log_file.h"

#include <algorithm>
#include <fstream>
#include <new>

namespace {

const char header[] =
    "\"Symbol\",\"Price Level\",\"Note\",\"Foreground Color\",\"Background Color\",\"Text Alignment\","
    "\"Notification Enabled\",\"Sound Notification Enabled\",\"Notification Is Repeatable\","
    "\"Delay Before Repeating\",\"Subscribing Offset\",\"Notification Sound\"\r\n";

const char temporaryNotes[] = "notes.csv.tmp";

// Whether nobody holds the file: a second opener with share mode 0 would be refused.
bool released(const char* name) {
    FileHandle probe(CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.valid();
}

// The host's formatPrice, which takes the notes file as another program would at its first
// call: during the export, after the file was tested.
HostString (*hostFormatPrice)(double, int32_t) = nullptr;
std::unique_ptr<HeldFile> takenNotes;

HostString takingNotesFormatPrice(double value, int32_t format) {
    if (takenNotes == nullptr) takenNotes = holdFile("notes.csv");
    return hostFormatPrice(value, format);
}

class ExportRunTest : public ExportTest {
protected:
    // A study on chart 1 whose subgraph 0 holds 90, 95, 100.
    void addValues() {
        StandinStudy& values = host.addStudy(1, 5, false);
        values.name = "Values";
        values.subgraphs = {{90, 95, 100}};
    }

    std::vector<int32_t> chartsScanned() {
        std::vector<int32_t> charts;
        for (const std::string& line : logLinesStarting("processing graph for chart number "))
            charts.push_back(std::stoi(line.substr(34)));
        return charts;
    }
};

TEST_F(ExportRunTest, LevelInputsComeFirstThenChartsInListOrderThenRowsInByteOrder) {
    addValues();
    setSource(1, {1, 5, 0});
    host.addChart(3);
    addDrawing(3, HorizontalLineDrawing, 100, 100, 2, "M");
    addDrawing(1, HorizontalLineDrawing, 100, 100, 0x0000ff, "L");
    addDrawing(1, HorizontalLineDrawing, 9.75f, 9.75f, 3, "N");
    addDrawing(1, HorizontalLineDrawing, 10.25f, 10.25f, 4, "H");  // no tie: runtimes round 10.5 apart
    setText(inputChartsWithGraph, "3,1");
    writeFile(logFileName, "an earlier export\r\n");
    CallOptions options;
    options.currentIndex = 2;
    exportNow(options);

    EXPECT_EQ(host.messages, (std::vector<std::string>{"export:in master study for global config is ID:1",
                                                       "export:out - data refresh complete"}));
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "File created in Data directory : notes.csv",
                              "Starting data refresh from loaded studies...",
                              "getSameStudies for study id=1,i=0",
                              "same study found - refreshing data from inputs",
                              "processStudyInputsDirectly:idx=0",
                              "processStudyInputsDirectly: Processing input 1, text=[Title No 1], color=16711935",
                              "updateLevels level[100.00] color[16711935] text[Title No 1]",
                              "processStudyInputsDirectly: Updated level [100.00] text=[Title No 1] color=16711935",
                              "processing graph for chart number 3",
                              "line drawn : 100 color : 2 text : M",
                              "updateLevels level[100.00] color[2] text[M]",
                              "processing graph for chart number 1",
                              "line drawn : 100 color : 255 text : L",
                              "updateLevels level[100.00] color[255] text[L]",
                              "line drawn : 10 color : 3 text : N",
                              "updateLevels level[9.75] color[3] text[N]",
                              "line drawn : 10 color : 4 text : H",
                              "updateLevels level[10.25] color[4] text[H]",
                              "writeLine level[10.25] color[4] text[H]",
                              "writeLine level[100.00] color[16711935] text[Title No 1/M/L]",
                              "writeLine level[9.75] color[3] text[N]",
                          }));
    EXPECT_EQ(
        notesRows(),
        (std::vector<std::string>{
            "\"XYZ\",\"10.25\",\"H\",\"#ffffff\",\"#040000\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\"",
            "\"XYZ\",\"100.00\",\"Title No 1/M/L\",\"#ffffff\",\"#ff00ff\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\"",
            "\"XYZ\",\"9.75\",\"N\",\"#ffffff\",\"#030000\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\"",
        }));
}

TEST_F(ExportRunTest, AnExportWithoutLevelsWritesTheHeaderAlone) {
    exportNow();
    EXPECT_EQ(readFile("notes.csv"), std::string(header));
    EXPECT_EQ(host.messages.size(), 2u);

    setText(inputExportFileName, nullptr);
    exportNow();
    EXPECT_EQ(readFile("Unset"), std::string(header));
    EXPECT_EQ(logLines().front(), "File created in Data directory : Unset");
}

// The list is split as splitToIntByComma splits any text; here, what the export makes of it.
TEST_F(ExportRunTest, TheChartListIsTheNumbersBetweenCommas) {
    setText(inputChartsWithGraph, nullptr);  // "Unset"
    exportNow();
    EXPECT_EQ(chartsScanned(), std::vector<int32_t>{0});

    setEmptyText(inputChartsWithGraph);
    exportNow();
    EXPECT_EQ(chartsScanned(), std::vector<int32_t>{});

    setText(inputChartsWithGraph, ",3,,1,3x");
    exportNow();
    EXPECT_EQ(chartsScanned(), (std::vector<int32_t>{3, 1, 3}));
    EXPECT_STREQ(input(inputChartsWithGraph).textValue(), ",3,,1,3x");  // never cut up
}

TEST_F(ExportRunTest, AChartListedTwiceIsMergedTwice) {
    addDrawing(1, HorizontalLineDrawing, 5, 5, 0, "A");
    setText(inputChartsWithGraph, "1,1");
    exportNow();
    EXPECT_EQ(notesRows(),
              std::vector<std::string>{
                  "\"XYZ\",\"5.00\",\"A/A\",\"#ffffff\",\"#000000\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\""});
}

TEST_F(ExportRunTest, EachSameNamedInstanceMergesItsOwnLevelInputsOnce) {
    addInstance(2);
    addValues();
    setSource(1, {1, 5, 0}, 1);
    setSource(1, {1, 5, 0}, 2);
    setText(levelInputBase + 3, "Second", 2);
    exportNow(CallOptions(), 2);
    EXPECT_EQ(logLinesStarting("getSameStudies"),
              (std::vector<std::string>{"getSameStudies for study id=2,i=0", "getSameStudies for study id=2,i=1"}));
    EXPECT_EQ(logLinesStarting("processStudyInputsDirectly:idx"),
              std::vector<std::string>{"processStudyInputsDirectly:idx=1"});
    EXPECT_EQ(notesRows(),
              std::vector<std::string>{
                  "\"XYZ\",\"95.00\",\"Second\",\"#ffffff\",\"#ff00ff\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\""});
}

TEST_F(ExportRunTest, WithoutSameNamedStudiesOnlyDrawingsGiveLevels) {
    host.study(1, 1)->name = "";  // the chart's list of studies ends before this one
    addValues();
    setSource(1, {1, 5, 0});
    addDrawing(1, HorizontalLineDrawing, 5, 5, 0, "A");
    setText(inputChartsWithGraph, "1");
    exportNow();
    EXPECT_TRUE(logLinesStarting("same study").empty());
    EXPECT_TRUE(logLinesStarting("processStudyInputsDirectly").empty());
    EXPECT_EQ(notesRows().size(), 1u);
}

TEST_F(ExportRunTest, AFileThatCannotBeCreatedKeepsItsContentAndEndsTheExport) {
    writeFile("notes.csv", "former");
    writeFile(logFileName, "an earlier export\r\n");
    addDrawing(1, HorizontalLineDrawing, 5, 5, 0, "A");
    setText(inputChartsWithGraph, "1");
    {
        std::unique_ptr<HeldFile> held = holdFile("notes.csv");
        ASSERT_TRUE(held->handle.valid());
        exportNow();
        EXPECT_TRUE(released(logFileName));
    }
    EXPECT_EQ(readFile("notes.csv"), std::string("former"));
    EXPECT_FALSE(readFile(temporaryNotes));
    EXPECT_EQ(host.messages, std::vector<std::string>{"export:in master study for global config is ID:1"});
    EXPECT_EQ(logLines(), std::vector<std::string>{"Error creating output data file : notes.csv"});
}

// The rows go into a temporary file beside the notes file, which replaces it only when whole: a
// successful export leaves the notes file and the log file alone, a failed one the former bytes.
TEST_F(ExportRunTest, TheNotesFileIsReplacedWholeOrNotAtAll) {
    addDrawing(1, HorizontalLineDrawing, 5, 5, 0, "A");
    setText(inputChartsWithGraph, "1");
    const std::string row = "\"XYZ\",\"5.00\",\"A\",\"#ffffff\",\"#000000\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    const std::string failed = "export:out - error writing output data file : notes.csv";
    struct Case {
        const char* what;
        std::optional<std::string> former;     // the notes file before the export
        std::optional<std::string> temporary;  // a temporary file left from a crash
        bool holdTemporary;                    // another program holds that temporary file
        bool takeFileMeanwhile;                // another program takes the notes file meanwhile
    };
    const Case cases[] = {
        {"a first export", std::nullopt, std::nullopt, false, false},
        {"a former file", std::string("former"), std::nullopt, false, false},
        {"a temporary file from a crash", std::string("former"), std::string(2000, 'x'), false, false},
        {"the temporary file held", std::string("former"), std::string("theirs"), true, false},
        {"the notes file taken before the move", std::nullopt, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("notes.csv");
        if (c.former) writeFile("notes.csv", *c.former);
        if (c.temporary) writeFile(temporaryNotes, *c.temporary);
        std::unique_ptr<HeldFile> heldTemporary = c.holdTemporary ? holdFile(temporaryNotes) : nullptr;
        auto& formatPrice = host.instanceOf(1, 1)->record.formatPrice;
        hostFormatPrice = formatPrice;
        if (c.takeFileMeanwhile) formatPrice = &takingNotesFormatPrice;
        host.messages.clear();
        exportNow();
        formatPrice = hostFormatPrice;
        bool fails = c.holdTemporary || c.takeFileMeanwhile;
        EXPECT_EQ(host.messages.back(), fails ? failed : "export:out - data refresh complete");
        heldTemporary.reset();
        takenNotes.reset();
        if (c.takeFileMeanwhile) {
            EXPECT_EQ(readFile("notes.csv"), std::string());  // the other program's file, untouched
        } else {
            EXPECT_EQ(readFile("notes.csv"), fails ? c.former : std::string(header) + row);
        }
        EXPECT_EQ(readFile(temporaryNotes), c.holdTemporary ? c.temporary : std::nullopt);
        std::filesystem::remove(temporaryNotes);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{logFileName, "notes.csv"}));
    }
}

TEST_F(ExportRunTest, WithLogToFileNoTheLogFileIsNeitherMadeNorChanged) {
    setYesNo(inputLogToFile, false);
    exportNow();
    EXPECT_FALSE(readFile(logFileName));
    writeFile(logFileName, "kept");
    exportNow();
    EXPECT_EQ(readFile(logFileName), std::string("kept"));
    EXPECT_EQ(host.messages.size(), 4u);
}

#ifndef _WIN32
TEST_F(ExportRunTest, AFailedWriteIsReportedInsteadOfSuccessAndKeepsTheFormerFile) {
    writeFile("notes.csv", "former");
    for (float price = 1; price <= 20; ++price) addDrawing(1, HorizontalLineDrawing, price, price, 0, "A");
    setText(inputChartsWithGraph, "1");
    {
        FileSizeLimit disk(1000);  // the header and a few rows of the 20
        ASSERT_TRUE(disk.inForce);
        exportNow();
    }
    EXPECT_EQ(host.messages, (std::vector<std::string>{"export:in master study for global config is ID:1",
                                                       "export:out - error writing output data file : notes.csv"}));
    EXPECT_EQ(readFile("notes.csv"), std::string("former"));
    EXPECT_FALSE(readFile(temporaryNotes));
}
#endif

// A fill cut at the export's bound still writes every level it made, and ends the export with
// its own line in place of the complete one; a failed write outranks it.
TEST_F(ExportRunTest, AFillCutAtTheBoundIsReportedInsteadOfComplete) {
    addDrawing(1, RectangleDrawing, 101, 100, 0, "S");  // 3 fill levels
    setText(inputChartsWithGraph, "1");
    run([](StudyInterface* record) { exportLevels(record, levelInputBase, levelSlotLimit, 2); });
    EXPECT_EQ(host.messages.back(), "export:out - fill levels cut at 2");
    EXPECT_EQ(logLinesStarting("fill cut"), std::vector<std::string>{"fill cut at 2 levels for rect[101.00,100.00]"});
    EXPECT_EQ(notesRows().size(), 4u);
#ifndef _WIN32
    setText(inputExportFileName, "/dev/full");
    run([](StudyInterface* record) { exportLevels(record, levelInputBase, levelSlotLimit, 2); });
    EXPECT_EQ(host.messages.back(), "export:out - error writing output data file : /dev/full");
#endif
}

// The bound counts every fill level the export makes: a chart listed twice makes its fill twice,
// and a chart listed after the cut still gives its lines and edges, but no fill level.
TEST_F(ExportRunTest, TheFillBoundCountsAChartListedTwiceTwiceAndLeavesLaterChartsTheirEdges) {
    addDrawing(1, RectangleDrawing, 101, 100, 0, "S");  // 3 fill levels
    host.addChart(2);
    addDrawing(2, HorizontalLineDrawing, 50, 50, 0, "L");
    addDrawing(2, RectangleDrawing, 11, 10, 0, "T");
    struct Case {
        const char* charts;
        const char* end;
        std::vector<std::string> prices;
    };
    const std::vector<std::string> chart1 = {"100.00", "100.25", "100.50", "100.75", "101.00"};
    const Case cases[] = {
        {"1", "export:out - data refresh complete", chart1},
        {"1,1", "export:out - fill levels cut at 5", chart1},
        {"1,1,2",
         "export:out - fill levels cut at 5",
         {"10.00", "100.00", "100.25", "100.50", "100.75", "101.00", "11.00", "50.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charts);
        setText(inputChartsWithGraph, c.charts);
        run([](StudyInterface* record) { exportLevels(record, levelInputBase, levelSlotLimit, 5); });
        EXPECT_EQ(host.messages.back(), c.end);
        std::vector<std::string> prices;
        for (const std::string& row : notesRows()) {
            size_t price = row.find("\",\"") + 3;  // the second field
            prices.push_back(row.substr(price, row.find('"', price) - price));
        }
        EXPECT_EQ(prices, c.prices);
    }
}

// The road a trader takes: the menu item the study added, chosen.
TEST_F(ExportRunTest, ChoosingTheMenuItemExports) {
    setYesNo(inputScheduledTask, false);
    addDrawing(1, HorizontalLineDrawing, 4500.25f, 4500.25f, 0x0000ff, "Title No 1");
    setText(inputChartsWithGraph, "1");
    CallOptions first;
    first.currentIndex = 0;
    host.call(1, 1, first);
    CallOptions menu;
    menu.chosenMenuItemId = host.newestMenuItem(1);
    ASSERT_GT(menu.chosenMenuItemId, 0);
    host.call(1, 1, menu);
    EXPECT_EQ(
        readFile("notes.csv"),
        std::string(header) +
            "\"XYZ\",\"4500.25\",\"Title No 1\",\"#ffffff\",\"#ff0000\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(host.messages.back(), "export:out - data refresh complete");
}

// Whatever throws inside an export ends it there as a failed one: both files closed, the
// temporary file gone, the former notes file kept, and the host told.
TEST_F(ExportRunTest, AnExceptionInsideTheExportEndsItAsAFailedOne) {
    setYesNo(inputScheduledTask, false);
    writeFile("notes.csv", "former");
    addDrawing(1, HorizontalLineDrawing, 5, 5, 0, "A");
    setText(inputChartsWithGraph, "1");
    host.instanceOf(1, 1)->record.formatPrice = [](double, int32_t) -> HostString { throw std::bad_alloc(); };
    run([](StudyInterface* record) { EXPECT_NO_THROW(exportLevels(record, levelInputBase, levelSlotLimit)); });
    EXPECT_TRUE(released("notes.csv"));
    EXPECT_TRUE(released(logFileName));
    EXPECT_EQ(readFile("notes.csv"), std::string("former"));
    EXPECT_FALSE(readFile(temporaryNotes));
    EXPECT_EQ(host.messages.back(), "export:out - error writing output data file : notes.csv");
    EXPECT_EQ(logLinesStarting("File created"), std::vector<std::string>{"File created in Data directory : notes.csv"});
}

}  // namespace
