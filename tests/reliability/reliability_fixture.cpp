// reliability_fixture.cpp: the busy chart and the readers its tests share.
#include "reliability_fixture.h"

#include "log_file.h"
#include "notes_file_reader.h"

#include <fstream>

// The constructor sets up the chart and makes a first call at index 0, after which a menu item id
// must be stored. recalculateAndExport hands that id back as the chosen item, and the readers then
// check what the export wrote.
const char configFile[] = "export_tavimor__1_1_config.cfg";

ReliabilityTest::ReliabilityTest() {
    StandinStudy& values = host.addStudy(1, 5, false);
    values.name = "Values";
    values.subgraphs = {{90, 95, 100}};
    setSource(1, {1, 5, 0});
    addDrawing(1, HorizontalLineDrawing, 5, 5, 0x0000ff, "A");
    addDrawing(1, RectangleDrawing, 101, 100, 0x00ff00, "S");
    setText(inputChartsWithGraph, "1");
    setYesNo(inputScheduledTask, false);
    writeFile(logFileName, "");
    CallOptions first;
    first.currentIndex = 0;
    host.call(1, 1, first);
    EXPECT_GT(host.persistent(1, 1, menuItemIdKey), 0);
}

void ReliabilityTest::addSecondInstance() {
    addInstance(2);
    setSource(1, {1, 5, 0}, 2);
    setText(levelInputBase + 3, "B", 2);
    CallOptions recalculation;
    recalculation.updateStartIndex = 0;
    host.call(1, 2, recalculation);
}

void ReliabilityTest::recalculateAndExport(int32_t study) {
    CallOptions options;
    options.updateStartIndex = 0;
    // The id is read afresh from the instance's own storage, so the instance must have added its
    // item by an earlier call.
    options.chosenMenuItemId = host.persistent(1, study, menuItemIdKey);
    host.call(1, study, options);
}

std::vector<CsvRecord> ReliabilityTest::notes(const std::string& name) {
    std::string fault;
    // A missing file reads as empty and so fails the CR LF check. The failure is recorded but the
    // test runs on with no rows, so check the size before indexing.
    std::optional<std::vector<CsvRecord>> rows = readNotesFile(readFile(name).value_or(""), fault);
    EXPECT_TRUE(rows) << name << ": " << fault;
    return rows.value_or(std::vector<CsvRecord>());
}

std::map<std::string, std::string> ReliabilityTest::notesByLevel() {
    std::map<std::string, std::string> byLevel;
    for (const CsvRecord& row : notes()) byLevel[row[1]] = row[2];
    return byLevel;
}

ResourceCount ReliabilityTest::settledResources() {
    // Swapping with a temporary frees the vector's buffer too; clear() would keep it and leave it
    // in the count. Check the messages before calling this.
    std::vector<std::string>().swap(host.messages);
    return resourceCount();
}
