// Files the study cannot have: each fault costs only what goes into that file, every other file
// and step of the call comes out as in a clean run, a file that cannot be rewritten whole keeps
// its former bytes, and the call gives back all it took.
#include "reliability_fixture.h"

#include "file_size_limit.h"
#include "log_file.h"

#include <filesystem>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const char complete[] = "export:out - data refresh complete";

const char formerConfig[] = "Former\r\n255\r\n1,5,0\r\n";

class FileFaults : public ReliabilityTest {
protected:
    std::string cleanNotes, cleanConfig, cleanLog;
    std::string formerNotes;  // a good notes file of an earlier export: the clean one less its last row

    // The files of a clean run, then good former notes and config files that differ from them.
    FileFaults() {
        recalculateAndExport();
        cleanNotes = readFile("notes.csv").value_or("");
        cleanConfig = readFile(configFile).value_or("");
        cleanLog = readFile(logFileName).value_or("");
        formerNotes = cleanNotes.substr(0, cleanNotes.rfind("\"XYZ\""));
        writeFile("notes.csv", formerNotes);
        writeFile(configFile, formerConfig);
        writeFile(logFileName, "");
        host.messages.clear();
    }

    // The names of the files in the folder that end in ".tmp".
    static std::vector<std::string> temporaryFiles(const std::string& folder = ".") {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().string());
        return names;
    }
};

TEST_F(FileFaults, TheCleanRunWritesEveryLevel) {
    recalculateAndExport();
    std::vector<CsvRecord> rows = notes();
    ASSERT_EQ(rows.size(), 7u);  // 5, 95 and the rectangle's 100 to 101 at every 0.25
    EXPECT_EQ(rows[0][1], "100.00");
    EXPECT_EQ(rows[0][2], "S DOWN");
    EXPECT_EQ(rows[6][1], "95.00");
    EXPECT_EQ(cleanConfig, "Title No 1\r\n16711935\r\n1,5,0\r\n");
}

#ifndef _WIN32
// A folder that refuses new files, whoever runs the test: the super-user writes into any folder
// whatever its mode, but not into /sys.
std::string unwritableFolder() {
    std::filesystem::create_directory("readonly");
    std::filesystem::permissions("readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    int probe = open("readonly/probe", O_CREAT | O_WRONLY, 0644);
    if (probe < 0) return "readonly";
    close(probe);
    return "/sys";
}
#endif

// The notes file cannot be created: the export ends after its error line, the file keeps what it
// held, and the full recalculation of the same call still wrote the config file.
TEST_F(FileFaults, ANotesFileThatCannotBeCreatedLosesOnlyTheExport) {
    writeFile("afile", "x");
    struct Case {
        std::string name;
        bool held;  // another program holds it open
    };
    std::vector<Case> cases = {{"notes.csv", true}, {"missing/notes.csv", false}, {"afile/notes.csv", false}};
#ifndef _WIN32
    cases.push_back({unwritableFolder() + "/notes.csv", false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(configFile, formerConfig);
        setText(inputExportFileName, c.name.c_str());
        {
            std::unique_ptr<HeldFile> held = c.held ? holdFile(c.name) : nullptr;
            ResourceCount before = settledResources();
            recalculateAndExport();
            EXPECT_EQ(host.messages, std::vector<std::string>{"export:in master study for global config is ID:1"});
            EXPECT_EQ(settledResources(), before);
        }
        EXPECT_EQ(readFile("notes.csv"), formerNotes);
        if (!c.held) {
            EXPECT_FALSE(std::filesystem::exists(c.name));
        }
        EXPECT_FALSE(std::filesystem::exists(c.name + ".tmp"));
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>());
        EXPECT_EQ(readFile(configFile), cleanConfig);
        EXPECT_EQ(logLines(), std::vector<std::string>{"Error creating output data file : " + c.name});
    }
    setText(inputExportFileName, "notes.csv");
    recalculateAndExport();
    EXPECT_EQ(readFile("notes.csv"), cleanNotes);
}

// Whether the study may not write the file: the super-user writes any file whatever its mode,
// natively and under Wine.
bool refusesWriting(const std::string& name) {
    FileHandle probe(
        CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !probe.valid();
}

// The temporary file beside the notes file cannot be made: the notes file, former or missing,
// stays as it was, the log file's one line says the file could not be created, and the host's
// message log that the export failed; the config file of the same call is written all the same.
TEST_F(FileFaults, ATemporaryFileThatCannotBeMadeFailsTheExportOnBothLogs) {
    const std::string temporary = "notes.csv.tmp";
    enum Taken { Held, Folder, ReadOnly };
    struct Case {
        const char* what;
        Taken taken;
        bool former;  // a notes file of an earlier export
    };
    const Case cases[] = {
        {"held, beside a former file", Held, true},          {"held, with no former file", Held, false},
        {"a folder, beside a former file", Folder, true},    {"a folder, with no former file", Folder, false},
        {"read-only, beside a former file", ReadOnly, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("notes.csv");
        if (c.former) writeFile("notes.csv", formerNotes);
        writeFile(configFile, formerConfig);
        writeFile(logFileName, "");
        std::unique_ptr<HeldFile> held;
        if (c.taken == Held) held = holdFile(temporary);
        if (c.taken == Folder) std::filesystem::create_directory(temporary);
        if (c.taken == ReadOnly) {
            writeFile(temporary, "theirs");
            std::filesystem::permissions(temporary, std::filesystem::perms::owner_read);
            if (!refusesWriting(temporary)) {
                std::filesystem::permissions(temporary, std::filesystem::perms::owner_all);
                std::filesystem::remove(temporary);
                continue;
            }
        }
        ResourceCount before = settledResources();
        recalculateAndExport();
        EXPECT_EQ(host.messages, (std::vector<std::string>{"export:in master study for global config is ID:1",
                                                           "export:out - error writing output data file : notes.csv"}));
        EXPECT_EQ(settledResources(), before);
        held.reset();
        EXPECT_EQ(logLines(), std::vector<std::string>{"Error creating output data file : notes.csv"});
        EXPECT_EQ(readFile("notes.csv"), c.former ? std::optional<std::string>(formerNotes) : std::nullopt);
        EXPECT_EQ(readFile(configFile), cleanConfig);
        EXPECT_TRUE(std::filesystem::exists(temporary));
        std::filesystem::permissions(temporary, std::filesystem::perms::owner_all);
        std::filesystem::remove(temporary);
    }
}

#ifndef _WIN32
// A write that fails after the temporary file was made (here the temporary name leads to a full
// device) fails the export on both logs, the log file's line after the lines already written; the
// temporary file goes, the former notes file stays.
TEST_F(FileFaults, AWriteThatFailsAfterTheTemporaryFileWasMadeFailsTheExportOnBothLogs) {
    std::filesystem::create_symlink("/dev/full", "notes.csv.tmp");
    ResourceCount before = settledResources();
    recalculateAndExport();
    EXPECT_EQ(host.messages.back(), "export:out - error writing output data file : notes.csv");
    EXPECT_EQ(settledResources(), before);
    EXPECT_EQ(readFile(logFileName), cleanLog + "Error writing output data file : notes.csv\r\n");
    EXPECT_EQ(readFile("notes.csv"), formerNotes);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>());
    EXPECT_EQ(readFile(configFile), cleanConfig);
}
#endif

// Held by another program, the log file keeps its bytes and gets none of the call's lines.
TEST_F(FileFaults, ALogFileHeldElsewhereLosesOnlyItsLines) {
    writeFile(logFileName, "kept");
    {
        std::unique_ptr<HeldFile> held = holdFile(logFileName);
        ResourceCount before = settledResources();
        recalculateAndExport();
        EXPECT_EQ(host.messages.back(), complete);
        EXPECT_EQ(settledResources(), before);
    }
    EXPECT_EQ(readFile(logFileName), std::string("kept"));
    EXPECT_EQ(readFile("notes.csv"), cleanNotes);
    EXPECT_EQ(readFile(configFile), cleanConfig);
    recalculateAndExport();
    EXPECT_EQ(readFile(logFileName), cleanLog);
}

// Held by another program, the instance's config file keeps its bytes; the export is whole.
TEST_F(FileFaults, AConfigFileHeldElsewhereKeepsItsBytesAndTheExportGoesOn) {
    writeFile(configFile, "former");
    {
        std::unique_ptr<HeldFile> held = holdFile(configFile);
        ResourceCount before = settledResources();
        recalculateAndExport();
        EXPECT_EQ(host.messages.back(), complete);
        EXPECT_EQ(settledResources(), before);
    }
    EXPECT_EQ(readFile(configFile), std::string("former"));
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>());
    EXPECT_EQ(readFile("notes.csv"), cleanNotes);
    EXPECT_EQ(readFile(logFileName), cleanLog);
}

// The master reads another instance's levels from its config file: while another program holds
// that file, only those levels are missing.
TEST_F(FileFaults, AnotherInstancesConfigFileHeldElsewhereCostsOnlyItsLevels) {
    addSecondInstance();
    const char otherFile[] = "export_tavimor__1_2_config.cfg";
    ASSERT_TRUE(readFile(otherFile));
    recalculateAndExport();
    std::vector<CsvRecord> both = notes();
    ASSERT_EQ(both.size(), 7u);
    EXPECT_EQ(both[6][2], "Title No 1/B");
    {
        std::unique_ptr<HeldFile> held = holdFile(otherFile);
        recalculateAndExport();
    }
    EXPECT_EQ(readFile("notes.csv"), cleanNotes);
    EXPECT_EQ(logLinesStarting("processStudy:INVALID_HANDLE_VALUE").size(), 1u);
    EXPECT_EQ(host.messages.back(), complete);
}

#ifndef _WIN32
// A full disk: whichever file does not fit keeps its former bytes and leaves no temporary file;
// a notes file that does not fit is reported instead of success. What fits is written whole.
TEST_F(FileFaults, AFullDiskCostsOnlyTheFilesThatDoNotFitAndKeepsTheirFormerBytes) {
    ASSERT_GT(cleanNotes.size(), 600u);
    ASSERT_LT(cleanConfig.size(), 600u);
    struct Case {
        uint64_t limit;
        bool configFits;
    };
    for (const Case& c : {Case{600, true}, Case{16, false}}) {
        SCOPED_TRACE("a limit of " + std::to_string(c.limit) + " bytes");
        writeFile("notes.csv", formerNotes);
        writeFile(configFile, formerConfig);
        writeFile(logFileName, "");
        ResourceCount before = settledResources();
        {
            FileSizeLimit disk(c.limit);
            ASSERT_TRUE(disk.inForce);
            recalculateAndExport();
        }
        EXPECT_EQ(host.messages.back(), "export:out - error writing output data file : notes.csv");
        EXPECT_EQ(settledResources(), before);
        EXPECT_EQ(readFile("notes.csv"), formerNotes);
        EXPECT_EQ(readFile(configFile), c.configFits ? cleanConfig : std::string(formerConfig));
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>());
    }

    recalculateAndExport();
    EXPECT_EQ(readFile("notes.csv"), cleanNotes);
    EXPECT_EQ(readFile(configFile), cleanConfig);
}
#endif

}  // namespace
