// reliability_fixture.h: a chart on which one call runs a full recalculation and an export with
// levels from every source, for tests that break one thing and check that the rest goes on.
#pragma once

#include "csv_reader.h"
#include "export_fixture.h"
#include "resource_count.h"

#include <map>
#include <string>
#include <vector>

// Chart 1 as ExportTest has it, with: slot 1 priced by the study Values (ID 5; 95.00 at the
// current index 1), a line at 5 (note A), a rectangle from 100 to 101 (note S, filled at every
// 0.25), "Charts with graph" 1, "Scheduled task" No, a log file to append to, and the chart menu
// item the instance added.
class ReliabilityTest : public ExportTest {
protected:
    ReliabilityTest();

    // Instance 2 at position 1, its slot 1 (note B) priced as instance 1's, after the full
    // recalculation that wrote its config file.
    void addSecondInstance();
    // One call that runs the full recalculation, rewriting the config file, and the menu export.
    void recalculateAndExport(int32_t study = 1);
    // The rows of the notes file after its header, which must read back whole.
    std::vector<CsvRecord> notes(const std::string& name = "notes.csv");
    // The notes of the notes file by price level.
    std::map<std::string, std::string> notesByLevel();
    // What the process holds once the host has let go of its message lines, which it keeps
    // for the tests; compared before and after a call, it shows what the call left behind.
    ResourceCount settledResources();
};

extern const char configFile[];  // instance 1's: "export_tavimor__1_1_config.cfg"
