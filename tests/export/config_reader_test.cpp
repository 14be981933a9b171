// The config file reader: its line reader, and the levels another instance's file
// gives the master's export.
#include "export_fixture.h"

#include "config_reader.h"
#include "log_file.h"

#include <fstream>

namespace {

// The file of the same-named study with ID 2 at position 1 of chart 1.
const char otherFile[] = "export_tavimor__1_2_config.cfg";

class ConfigReaderTest : public ExportTest {
protected:
    ConfigReaderTest() {
        // Position 1: another instance of this study, known to this one only by its name.
        StandinStudy& other = host.addStudy(1, 2, false);
        other.name = "Export Tavimor";
        // Position 2: values on chart 1; subgraph 75 exists here, which no level input can name.
        StandinStudy& values = host.addStudy(1, 5, false);
        values.name = "Values";
        values.subgraphs.resize(76);
        values.subgraphs[0] = {90, 95, 100};
        values.subgraphs[59] = {59};
        values.subgraphs[75] = {75};
        host.addChart(2).studies.emplace_back();
        StandinStudy& remote = host.chart(2)->studies.back();
        remote.id = 7;
        remote.name = "Remote";
        remote.subgraphs = {{1, 2, 3, 4}};
    }

    // Reads the other instance's file as instance 1 with currentIndex 1.
    LevelStore readOther() {
        LevelStore store;
        run([&](StudyInterface* record) {
            FileHandle log(openLogForAppend());
            processStudy(1, takeSettingInputs(record), store, record, log.handle);
        });
        return store;
    }

    void startLog() { writeFile(logFileName, ""); }
};

TEST(ReadLines, CutsAtCarriageReturns) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"A\r\n16711935\r\n1,2,3\r\n", {"A", "16711935", "1,2,3"}},
        {"\r\n\r\n", {"", ""}},
        {"A\rB\r", {"A", "B"}},
        {"A\r\r\nB\r\n", {"A", "", "B"}},
        {"A\nB\n", {}},                    // LF alone ends no line
        {"A\r\nlast without end", {"A"}},  // bytes after the last CR are no line
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        {"A\r", {"A"}},  // a CR in the last byte
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        std::vector<std::string_view> views;
        EXPECT_EQ(readLines(bytes.data(), static_cast<int32_t>(bytes.size()), views, configLineLimit),
                  static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.lines) << c.bytes;
        for (std::string_view line : views) EXPECT_EQ(line.data()[line.size()], '\0');  // each a C text
    }
}

TEST(ReadLines, KeepsTheFirstLinesAndCountsThemAll) {
    std::string bytes = "A\r\nB\rC\r\n\r\n\r";
    std::vector<std::string_view> views;
    EXPECT_EQ(readLines(bytes.data(), static_cast<int32_t>(bytes.size()), views, 2), 5);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(bytes.substr(5), "C\r\n\r\n\r");  // lines not kept stay as they were
}

TEST_F(ConfigReaderTest, RecordsInFileOrderWithTheirLogLines) {
    startLog();
    writeFile(otherFile, "First\r\n255\r\n1,5,0\r\nSecond\r\n-1\r\n2,7,0\r\n");
    LevelStore store = readOther();
    EXPECT_EQ(keysOf(store), (std::vector<std::string>{"95.00", "4.00"}));  // own chart: index 1; other: last
    EXPECT_EQ(noteOf(store, "95.00"), "First");
    EXPECT_EQ(levelColor(store, "95.00"), 255);
    EXPECT_EQ(levelColor(store, "4.00"), -1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "processStudy:idx=1",
                              "processStudy2:filename=export_tavimor__1_2_config.cfg",
                              "read Lines size:6",
                              "processStudy loop i:0",
                              "splitToIntByComma size:3",
                              "processStudy:1,5,0 text=First,color=255",
                              "updateLevels level[95.00] color[255] text[First]",
                              "processStudy loop i:3",
                              "splitToIntByComma size:3",
                              "processStudy:2,7,0 text=Second,color=-1",
                              "updateLevels level[4.00] color[-1] text[Second]",
                          }));
}

TEST_F(ConfigReaderTest, BadRecordsGiveNoLevelAndReadingGoesOn) {
    startLog();
    // Four numbers, then a good record with a doubled comma and subgraph 75 as the file holds it,
    // then a last group of two lines.
    writeFile(otherFile, "Four\r\n1\r\n1,5,0,1\r\nGood\r\n16711935\r\n1,,5,75\r\nCut\r\n3\r\n");
    LevelStore store = readOther();
    EXPECT_EQ(keysOf(store), (std::vector<std::string>{"75.00"}));
    EXPECT_EQ(levelColor(store, "75.00"), 0xff00ff);
    std::vector<std::string> errors = logLinesStarting("error parsing file");
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(logLines().back(), "error parsing file");
    EXPECT_EQ(logLinesStarting("processStudy loop i:").back(), "processStudy loop i:6");
}

TEST_F(ConfigReaderTest, FilesThatGiveNothing) {
    struct Case {
        std::optional<std::string> bytes;  // no value: no file
        const char* lastLine;
    } cases[] = {
        {std::nullopt, "processStudy:INVALID_HANDLE_VALUE"},
        {std::string(), "processStudy:length=0"},
        {std::string("Note\n1\n1,5,0\n"), "read Lines size:0"},
        {std::string("no line end at all"), "read Lines size:0"},
    };
    for (const Case& c : cases) {
        std::remove(otherFile);
        if (c.bytes) writeFile(otherFile, *c.bytes);
        startLog();
        LevelStore store = readOther();
        EXPECT_TRUE(store.levelNotes.empty());
        ASSERT_FALSE(logLines().empty());
        EXPECT_EQ(logLines().back(), c.lastLine);
    }
}

// More records than writeConfig ever writes: the first 28 are read, and the rest are ignored
// with one line after them. The count of lines is still the file's.
TEST_F(ConfigReaderTest, RecordsPastTheTwentyEighthAreIgnoredWithOneLine) {
    startLog();
    std::string file, joined;
    for (int32_t k = 1; k <= 30; ++k) {
        file += "N" + std::to_string(k) + "\r\n255\r\n1,5,0\r\n";
        if (k <= 28) joined += (k > 1 ? "/N" : "N") + std::to_string(k);
    }
    writeFile(otherFile, file + "\r\r\r");
    LevelStore store = readOther();
    EXPECT_EQ(noteOf(store, "95.00"), joined);
    EXPECT_EQ(logLinesStarting("read Lines size:"), std::vector<std::string>{"read Lines size:93"});
    EXPECT_EQ(logLinesStarting("processStudy loop i:").size(), 28u);
    EXPECT_EQ(logLines().back(), "processStudy:records past 28 ignored");

    // Exactly 28 records: no such line.
    writeFile(otherFile, file.substr(0, file.find("N29")));
    startLog();
    readOther();
    EXPECT_TRUE(logLinesStarting("processStudy:records past").empty());
    EXPECT_EQ(logLinesStarting("read Lines size:"), std::vector<std::string>{"read Lines size:84"});
}

TEST_F(ConfigReaderTest, FileHeldForWritingIsNotRead) {
    writeFile(otherFile, "Note\r\n1\r\n1,5,0\r\n");
    auto held = holdFile(otherFile);
    startLog();
    EXPECT_TRUE(readOther().levelNotes.empty());
    EXPECT_EQ(logLines().back(), "processStudy:INVALID_HANDLE_VALUE");
}

// Two instances whose level inputs meet at one price: the master's export joins the other's
// note after its own, once each.
TEST_F(ConfigReaderTest, MasterExportJoinsEveryInstanceInPositionOrder) {
    // Make position 1 a real instance of the study.
    host.chart(1)->studies[1].plugin = true;
    host.chart(1)->studies[1].name.reset();
    host.declareInstances();
    setText(inputExportFileName, "notes.csv", 2);
    setSource(1, {1, 5, 0});
    setSource(1, {1, 5, 0}, 2);
    setText(levelInputBase + 3, "Mine");
    setText(levelInputBase + 3, "Yours", 2);
    CallOptions recalc;
    recalc.updateStartIndex = 0;
    host.call(1, 2, recalc);  // writes the other instance's config file
    exportNow();
    EXPECT_EQ(notesRows(),
              (std::vector<std::string>{
                  "\"XYZ\",\"95.00\",\"Mine/Yours\",\"#ffffff\",\"#ff00ff\",\"left\",\"\",\"\",\"\",\"\",\"\",\"\""}));
}

TEST_F(ConfigReaderTest, InstanceWithoutFileAddsNothing) {
    host.chart(1)->studies[1].name = "Export Tavimor";
    setSource(1, {1, 5, 0});
    exportNow();
    EXPECT_EQ(notesRows().size(), 1u);
    EXPECT_EQ(logLinesStarting("processStudy:INVALID_HANDLE_VALUE").size(), 1u);
}

}  // namespace
