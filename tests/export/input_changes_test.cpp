// Inputs that the host changes, freeing their old text, inside a callback of an export: every
// merge takes "Multilevel separator" and "Single Print Text Fill" as they read at its start,
// before its formatPrice, so that a change takes effect at the merge after the callback.
#include "export_fixture.h"

#include <cstring>
#include <map>

namespace {

// The price text and the note of every row of the notes file.
std::map<std::string, std::string> notesByPrice() {
    std::map<std::string, std::string> notes;
    for (const std::string& row : notesRows()) {
        // "XYZ","price","note",... with no quote inside the texts of these tests
        size_t price = row.find("\",\"") + 3;
        size_t note = row.find("\",\"", price) + 3;
        notes[row.substr(price, note - 3 - price)] = row.substr(note, row.find("\",\"", note) - note);
    }
    return notes;
}

// Level slots 1 and 2 at 100 (the first two fetches), another instance's two records at 400 (the
// next two fetches), the lines A, B and C at 200 (the first three drawings asked for) and a
// rectangle from 300 to 301 with its fill levels. formatPrice is asked for 100, 100, 400, 400,
// 200, 200, 200, 301, 300, 300.25, 300.5 and 300.75, in this order.
class InputChangesTest : public ExportTest {
protected:
    InputChangesTest() {
        StandinStudy& other = host.addStudy(1, 2, false);
        other.name = "Export Tavimor";
        host.addStudy(1, 5, false).subgraphs = {{100, 100}, {400, 400}};
        setSource(1, {1, 5, 0});
        setSource(2, {1, 5, 0});
        writeFile("export_tavimor__1_2_config.cfg", "Cfg 1\r\n255\r\n1,5,1\r\nCfg 2\r\n255\r\n1,5,1\r\n");
        for (const char* note : {"A", "B", "C"}) addDrawing(1, HorizontalLineDrawing, 200, 200, 1, note);
        addDrawing(1, RectangleDrawing, 300, 301, 2, "S");
        setText(inputChartsWithGraph, "1");
    }
};

TEST_F(InputChangesTest, AnInputChangedInsideACallbackTakesEffectAtTheNextMerge) {
    const std::map<std::string, std::string> unchanged = {
        {"100.00", "Title No 1/Title No 2"},
        {"200.00", "A/B/C"},
        {"300.00", "S DOWN"},
        {"300.25", "*"},
        {"300.50", "*"},
        {"300.75", "*"},
        {"301.00", "S UP"},
        {"400.00", "Cfg 1/Cfg 2"},
    };
    struct Case {
        const char* callback;
        int nth;  // the change comes just before the host answers this call of the callback
        SettingInput input;
        const char* text;
        std::map<std::string, std::string> changedRows;
    };
    const Case cases[] = {
        // The merge of slot 2 took "/" before its formatPrice; the merges after it take "+".
        {"formatPrice", 2, inputMultilevelSeparator, "+", {{"400.00", "Cfg 1+Cfg 2"}, {"200.00", "A+B+C"}}},
        {"formatPrice", 6, inputMultilevelSeparator, "+", {{"200.00", "A/B+C"}}},
        {"readUserDrawing", 2, inputMultilevelSeparator, "+", {{"200.00", "A+B+C"}}},
        {"fetchSubgraphValues",
         2,
         inputMultilevelSeparator,
         "+",
         {{"100.00", "Title No 1+Title No 2"}, {"400.00", "Cfg 1+Cfg 2"}, {"200.00", "A+B+C"}}},
        {"fetchSubgraphValues", 4, inputMultilevelSeparator, "+", {{"400.00", "Cfg 1+Cfg 2"}, {"200.00", "A+B+C"}}},
        // Line B is then a fill note, and the fill levels take the new text as their note.
        {"formatPrice", 5, inputFillText, "B", {{"200.00", "A/C"}, {"300.25", "B"}, {"300.50", "B"}, {"300.75", "B"}}},
        // The merge of line B compares with the "*" it took before its formatPrice.
        {"formatPrice", 6, inputFillText, "Z", {{"300.25", "Z"}, {"300.50", "Z"}, {"300.75", "Z"}}},
        {"formatPrice", 10, inputFillText, "F", {{"300.50", "F"}, {"300.75", "F"}}},
        {"readUserDrawing",
         2,
         inputFillText,
         "B",
         {{"200.00", "A/C"}, {"300.25", "B"}, {"300.50", "B"}, {"300.75", "B"}}},
        // The stored A/B is then the fill text, which line C's note replaces.
        {"readUserDrawing",
         3,
         inputFillText,
         "A/B",
         {{"200.00", "C"}, {"300.25", "A/B"}, {"300.50", "A/B"}, {"300.75", "A/B"}}},
        {"fetchSubgraphValues",
         2,
         inputFillText,
         "Title No 2",
         {{"100.00", "Title No 1"}, {"300.25", "Title No 2"}, {"300.50", "Title No 2"}, {"300.75", "Title No 2"}}},
        {"fetchSubgraphValues",
         4,
         inputFillText,
         "Cfg 2",
         {{"400.00", "Cfg 1"}, {"300.25", "Cfg 2"}, {"300.50", "Cfg 2"}, {"300.75", "Cfg 2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input == inputFillText ? "fill text " : "separator ") + c.text + " inside " +
                     c.callback + " " + std::to_string(c.nth));
        setText(inputMultilevelSeparator, "/");
        setText(inputFillText, "*");
        int calls = 0;
        host.watch = [&](const char* callback, const StudyInterface&) {
            if (strcmp(callback, c.callback) == 0 && ++calls == c.nth) host.setText(input(c.input), c.text);
        };
        exportNow();
        host.watch = nullptr;
        ASSERT_GE(calls, c.nth);
        std::map<std::string, std::string> expected = unchanged;
        for (const auto& [price, note] : c.changedRows) expected[price] = note;
        EXPECT_EQ(notesByPrice(), expected);
        EXPECT_EQ(host.messages.back(), "export:out - data refresh complete");
    }
}

}  // namespace
