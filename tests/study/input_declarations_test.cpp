// The defaults call: display name, description and the 99 inputs as the host shows them.
#include "study_fixture.h"

#include <cstring>

namespace {

// Adds nothing to StudyTest, so each test starts with its own host and empty directory and has no
// instance until addInstances, which ends by having the host declare the inputs. Anything the
// declarations read, or a watcher meant to see them, has to be in place before that.
struct DefaultsCall : StudyTest {};

// A null text, not the kind, decides which column is compared, so a text input needs its text
// filled in and the other kinds leave it null.
struct Setting {
    int32_t index;
    const char* name;
    uint8_t kind;
    const char* text;  // text inputs: what textValue reads
    int32_t value;     // other kinds: the first word
};

TEST_F(DefaultsCall, DeclaresTheSettingsNameDescriptionAndInitSettings) {
    // The symbol comes before addInstances because the declarations build the default file name
    // from it: XYZ gives XYZ-ExportTavimor.csv.
    host.addChart(1).symbol = "XYZ";
    addInstances(1, {1});
    const Setting settings[] = {
        {0, "Symbol", TextInput, "XYZ", 0},
        {1, "Export File Name (Data directory)", TextInput, "XYZ-ExportTavimor.csv", 0},
        {2, "Foreground Text Color", ColorInput, nullptr, 0xffffff},
        {3, "Text Align", CustomListInput, nullptr, 0},
        {4, "Charts with graph", TextInput, "Unset", 0},
        {5, "Single Print High Suffix", TextInput, " UP", 0},
        {6, "Single Print Low Suffix", TextInput, " DOWN", 0},
        {7, "Single Print Text Fill", TextInput, "*", 0},
        {8, "Import Single Print", YesNoInput, nullptr, 1},
        {9, "Import Line", YesNoInput, nullptr, 1},
        {10, "Fill Single Print", YesNoInput, nullptr, 1},
        {11, "Multilevel separator", TextInput, "/", 0},
        {12, "Log to file", YesNoInput, nullptr, 0},
        {13, "Scheduled task", YesNoInput, nullptr, 1},
        {14, "Schedule interval", IntegerInput, nullptr, 5},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        // Looked up by index rather than name, so an input declared in another place fails even
        // when its name and value are right.
        StudyInput& in = *host.input(1, 1, s.index);
        EXPECT_STREQ(in.name.chars(), s.name);
        EXPECT_EQ(in.kind, s.kind);
        if (s.text != nullptr)
            EXPECT_STREQ(in.textValue(), s.text);
        else
            EXPECT_EQ(in.word(0), s.value);
    }
    EXPECT_EQ(host.input(1, 1, 14)->lowerBound, 5);
    EXPECT_EQ(host.input(1, 1, 14)->upperBound, 300);
    // The host took the options and shows the first one.
    EXPECT_EQ(host.instanceOf(1, 1)->listOptions[3], (std::vector<std::string>{"left", "center", "right"}));
    EXPECT_STREQ(host.input(1, 1, 3)->selectedOption, "left");

    StudyInterface& r = record();
    EXPECT_STREQ(r.studyDisplayName.chars(), "Export Tavimor");
    EXPECT_STREQ(r.studyDescription.chars(),
                 "use the control button 1 (renamed 'EXP' by the study) to create a file in data directory that "
                 "can be imported in Tavimor as notes");
    // Values other than 0 go in first, so the zeros read afterwards can only come from the second
    // defaults call and not from a record that started at 0.
    r.initSetting1 = r.initSetting2 = 7;
    CallOptions defaults;
    defaults.defaults = true;
    call(defaults);
    EXPECT_EQ(r.initSetting1, 0);
    EXPECT_EQ(r.initSetting2, 0);
}

TEST_F(DefaultsCall, TheAlignOptionsReachTheHostBeforeTheKindIsWritten) {
    std::vector<uint8_t> kindsSeen;
    // The kind is sampled inside the callback, since after the call it is already CustomListInput.
    // The watcher is set before addInstances, or the declaration would pass unseen.
    host.watch = [&kindsSeen](const char* callback, const StudyInterface& r) {
        if (std::string(callback) == "setListOptions") kindsSeen.push_back(r.inputs.elements[3].kind);
    };
    addInstances(1, {1});
    EXPECT_EQ(kindsSeen, std::vector<uint8_t>{0});  // the kind the host gave the element
    EXPECT_EQ(host.input(1, 1, 3)->kind, CustomListInput);
}

TEST_F(DefaultsCall, DeclaresTwentyEightUnsetLevelSlotsAndNothingBeyond) {
    addInstances(1, {1});
    for (int32_t k = 1; k <= 28; ++k) {
        SCOPED_TRACE(k);
        std::string n = std::to_string(k);
        // Slot k takes inputs 12 + 3k to 14 + 3k: slot 1 has 15, 16 and 17, right after the
        // settings at 0 to 14, and slot 28 ends at 98, the last of the 99.
        StudyInput& note = *host.input(1, 1, 12 + 3 * k);
        StudyInput& color = *host.input(1, 1, 13 + 3 * k);
        StudyInput& source = *host.input(1, 1, 14 + 3 * k);
        EXPECT_EQ(note.name.chars(), "Level No " + n);
        EXPECT_EQ(note.kind, TextInput);
        EXPECT_EQ(std::string(note.textValue()), "Title No " + n);
        EXPECT_EQ(color.name.chars(), "Color No " + n);
        EXPECT_EQ(color.kind, ColorInput);
        EXPECT_EQ(color.colorValue(), 0xff00ff);
        EXPECT_EQ(source.name.chars(), "Value No " + n);
        EXPECT_EQ(source.kind, StudySubgraphInput);
        EXPECT_FALSE(source.isSubgraphRefSet());
    }
    EXPECT_STREQ(host.input(1, 1, 15)->name.chars(), "Level No 1");
    EXPECT_STREQ(host.input(1, 1, 98)->name.chars(), "Value No 28");
    EXPECT_STREQ(host.input(1, 1, 99)->name.chars(), "");
}

// "Symbol" keeps the chart's symbol as it is; the default file name writes each byte of it that a
// path would read as a folder, a drive or a wildcard, and every control byte, as '_'.
TEST_F(DefaultsCall, TheSymbolDefaultsKeepTheSymbolAndNameAFileInTheCurrentDirectory) {
    struct Case {
        // No symbol and an empty one are separate cases with the same result: the input reads
        // Unset, while the file name gets nothing before its hyphen.
        std::optional<std::string> symbol;
        const char* symbolInput;
        const char* fileName;
    };
    // One underscore replaces one byte, so the six bytes between a and b give six. Dots, spaces,
    // 0x7f and 0xe9 stay as they are, which is why the dots of the folder case survive while its
    // two backslashes do not.
    const Case cases[] = {
        {std::nullopt, "Unset", "-ExportTavimor.csv"},
        {"", "Unset", "-ExportTavimor.csv"},
        {"EUR/USD", "EUR/USD", "EUR_USD-ExportTavimor.csv"},
        {"..\\..\\x", "..\\..\\x", ".._.._x-ExportTavimor.csv"},
        {"C:X", "C:X", "C_X-ExportTavimor.csv"},
        {"a*?\"<>|b", "a*?\"<>|b", "a______b-ExportTavimor.csv"},
        {"\x01\t\x1f x.~\x7f\xe9", "\x01\t\x1f x.~\x7f\xe9", "___ x.~\x7f\xe9-ExportTavimor.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol ? "symbol " + *c.symbol : "no symbol");
        // The defaults depend on the symbol at declaration, so each case needs a new host, which
        // also has to be given the study function that the fixture sets only on its own host.
        StandinHost fresh;
        fresh.studyFunction = &scsf_ExportTavimor;
        fresh.addChart(1).symbol = c.symbol;
        fresh.addStudy(1, 1, true);
        fresh.declareInstances();
        EXPECT_STREQ(fresh.input(1, 1, "Symbol")->textValue(), c.symbolInput);
        EXPECT_STREQ(fresh.input(1, 1, "Export File Name (Data directory)")->textValue(), c.fileName);
    }
}

TEST_F(DefaultsCall, TakesTheMenuItemIdAndRunsNoStep) {
    addInstances(1, {1});
    const std::map<int32_t, int32_t>& persistent = host.instanceOf(1, 1)->persistent;
    EXPECT_EQ(persistent.count(menuItemIdKey), 1u);
    // Every step's condition holds, yet a defaults call only declares.
    CallOptions defaults;
    defaults.defaults = true;
    defaults.lastCall = true;
    defaults.currentIndex = 0;
    defaults.updateStartIndex = 0;
    // The held ID equals the chosen one, which in an ordinary call would export.
    setPersistent(menuItemIdKey, 4);
    defaults.chosenMenuItemId = 4;
    call(defaults);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.removals.empty());
    EXPECT_TRUE(host.menuItems.empty());
    // Counting the key tells a time never stored from a stored 0, which an export at midnight
    // leaves.
    EXPECT_EQ(persistent.count(lastScheduledExportKey), 0u);
    EXPECT_FALSE(readFile("export_tavimor__1_1_config.cfg"));
}

// With too few elements every declaration past the end lands on the last one (or on the default
// element when there are none), which keeps the last declaration and leaks none of the texts
// declared onto it before.
TEST_F(DefaultsCall, TooFewElementsEndHoldingTheLastDeclaration) {
    for (int32_t count : {10, 0}) {
        SCOPED_TRACE(count);
        StandinHost fresh;
        fresh.studyFunction = &scsf_ExportTavimor;
        fresh.addStudy(1, 1, true).inputCount = count;
        fresh.declareInstances();
        PluginInstance& instance = *fresh.instanceOf(1, 1);
        // With 10 elements, declarations 0 to 8 keep their own and the other 90 land on element 9.
        // With 0, all 99 land on the default element.
        StudyInput& last = count > 0 ? instance.elements[count - 1] : instance.record.inputs.defaultElement;
        EXPECT_STREQ(last.name.chars(), "Value No 28");
        EXPECT_EQ(last.kind, StudySubgraphInput);
        EXPECT_FALSE(last.isSubgraphRefSet());
        if (count > 0) {
            EXPECT_STREQ(instance.elements[0].name.chars(), "Symbol");
        }
    }
}

}  // namespace
