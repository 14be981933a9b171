// The log file: lines only while "Log to file" is Yes, read line by line, appended to a file
// that exists and lost while it does not or is held elsewhere.
#include "log_file.h"
#include "platform_counters.h"
#include "study_fixture.h"

namespace {

const std::string recalculationLine = "UpdateStartIndex : 0, filename=export_tavimor__1_1_config.cfg\r\n";

struct LogFile : StudyTest {
    LogFile() { addInstances(1, {1}); }
    void logToFile(bool yes) { host.setYesNo(input("Log to file"), yes); }
};

TEST_F(LogFile, LinesBeforeTheFileExistsAreLost) {
    logToFile(true);
    call(fullRecalculation());
    call(lastCall());
    call(atIndexZero());
    EXPECT_FALSE(readFile("exporttavimor.log"));
}

TEST_F(LogFile, AFullRecalculationAppendsToTheFileThatExists) {
    writeFile("exporttavimor.log", "earlier\r\n");
    logToFile(true);
    call(fullRecalculation());
    EXPECT_EQ(readFile("exporttavimor.log"), "earlier\r\n" + recalculationLine);
    call(fullRecalculation());
    EXPECT_EQ(readFile("exporttavimor.log"), "earlier\r\n" + recalculationLine + recalculationLine);
}

TEST_F(LogFile, LogToFileNoLeavesTheFileAsItWas) {
    writeFile("exporttavimor.log", "earlier\r\n");
    call(fullRecalculation());
    call(atIndexZero());
    call(lastCall());
    EXPECT_EQ(readFile("exporttavimor.log"), std::string("earlier\r\n"));
}

// Held by another program, the file gets none of the step's lines, and nothing reports it.
TEST_F(LogFile, AFileHeldElsewhereLosesTheLinesQuietly) {
    writeFile("exporttavimor.log", "");
    logToFile(true);
    {
        std::unique_ptr<HeldFile> held = holdFile("exporttavimor.log");
        call(fullRecalculation());
    }
    EXPECT_EQ(readFile("exporttavimor.log"), std::string());
    EXPECT_EQ(host.messages, (std::vector<std::string>{"exporttavimor::new master for study 1 adding menu"}));
}

// A record whose every input is the one element the test sets, "Log to file" included.
struct LogRecord {
    StudyInterface record;
    void logToFile(bool yes) { record.inputs.defaultElement.setIntValue(YesNoInput, yes ? 1 : 0); }
};

TEST(WriteLogLine, ReadsLogToFileForEveryLine) {
    TemporaryDirectory scratch;
    writeFile("exporttavimor.log", "");
    LogRecord log;
    {
        FileHandle file(openLogForAppend());
        log.logToFile(true);
        writeLogLine(HostString("first"), &log.record, file.handle);
        log.logToFile(false);
        writeLogLine(HostString("second"), &log.record, file.handle);
        logLine(&log.record, file.handle, "third %i", 3);
        log.logToFile(true);
        logLine(&log.record, file.handle, "fourth %s", "%s");
    }
    EXPECT_EQ(readFile("exporttavimor.log"), std::string("first\r\nfourth %s\r\n"));
}

TEST(WriteLogLine, AnEmptyMessageIsALineOfItsOwn) {
    TemporaryDirectory scratch;
    writeFile("exporttavimor.log", "");
    LogRecord log;
    log.logToFile(true);
    {
        FileHandle file(openLogForAppend());
        writeLogLine(HostString(), &log.record, file.handle);
    }
    EXPECT_EQ(readFile("exporttavimor.log"), std::string("\r\n"));
}

TEST(EmptyLogFile, CreatesTheFileOrCutsItToNothing) {
    TemporaryDirectory scratch;
    emptyLogFile();
    EXPECT_EQ(readFile("exporttavimor.log"), std::string());
    writeFile("exporttavimor.log", "earlier\r\n");
    emptyLogFile();
    EXPECT_EQ(readFile("exporttavimor.log"), std::string());
}

// A line that will not be written costs nothing: it is not even formatted.
TEST(LogLine, FormatsNothingWhileLogToFileIsNo) {
    LogRecord log;
    log.logToFile(false);
    uint64_t before = platformCounters().heapAllocs;
    logLine(&log.record, INVALID_HANDLE_VALUE, "never %s", "formatted");
    EXPECT_EQ(platformCounters().heapAllocs, before);
}

}  // namespace
