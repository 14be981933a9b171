// The scenario reader: what a good file becomes, with its defaults, and where a bad one is refused.
#include "scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace {

// Returns whatever was read, even after a failure. The check is an EXPECT because gtest's ASSERT
// macros return without a value and cannot stand in a function that returns one; callers check the
// sizes they rely on.
Scenario readGood(const std::string& text) {
    Scenario scenario;
    ScenarioError error;
    EXPECT_TRUE(readScenarioText(text, scenario, error)) << error.place << ": " << error.what;
    return scenario;
}

TEST(ScenarioReader, FillsTheDefaultsOfChartsStudiesAndCalls) {
    Scenario s = readGood(R"({
      "charts": [{"number": 2, "studies": [{"id": 1, "plugin": true}, {"id": 4, "name": "Prices"}]}],
      "calls": [{"chart": 2, "study": 1}]})");
    // The size checks are ASSERTs because the lines after them index into the vectors, which would
    // be undefined if an element were absent.
    ASSERT_EQ(s.charts.size(), 1u);
    const StandinChart& chart = s.charts[0];
    EXPECT_FALSE(chart.symbol.has_value());
    EXPECT_EQ(chart.tickSize, 0.25f);
    EXPECT_EQ(chart.valueFormat, 2);
    ASSERT_EQ(chart.studies.size(), 2u);
    EXPECT_TRUE(chart.studies[0].plugin);
    // A plug-in instance may go without a name, whereas an ordinary study is refused without one,
    // as the table of bad scenarios shows.
    EXPECT_FALSE(chart.studies[0].name.has_value());
    EXPECT_EQ(chart.studies[0].inputCount, 128);
    EXPECT_FALSE(chart.studies[1].plugin);
    // Neither study has an "inputs" field, so there are no settings to apply and no entry is made
    // for either of them.
    EXPECT_TRUE(s.firstInputs.empty());
    ASSERT_EQ(s.steps.size(), 1u);
    const Step& call = s.steps[0];
    EXPECT_EQ(call.kind, StepKind::Call);
    // The place is the path of the step within the JSON, counted from 0. Errors name their
    // position in the same form.
    EXPECT_EQ(call.place, "calls[0]");
    EXPECT_FALSE(call.options.defaults);
    EXPECT_FALSE(call.options.lastCall);
    EXPECT_EQ(call.options.currentIndex, 1);
    EXPECT_EQ(call.options.updateStartIndex, 1);
    EXPECT_EQ(call.options.chosenMenuItemId, 0);
    EXPECT_FALSE(call.chooseNewestMenuItem);
    // No time given is kept apart from a time of 0, so the step can leave the clock as it is.
    EXPECT_FALSE(call.timeMicros.has_value());
}

TEST(ScenarioReader, ReadsEveryKindOfStepDrawingAndInputValue) {
    // A step has no field that states its kind; the kind follows from the fields present. One with
    // "set" is an input change, one with "hold", "release" or "menuAddFails" is that step, and a
    // chart and study without "set" make a call. Drawings do state a kind, and it decides whether
    // "price" or the pair "price1" and "price2" is expected.
    Scenario s = readGood(R"({
      "charts": [{"number": 1, "symbol": "ESZ6", "tickSize": 0.5, "valueFormat": 10,
                  "studies": [{"id": 3, "name": "Prices", "subgraphs": [[1.5, 2], []]},
                              {"id": 1, "plugin": true, "name": "Export", "inputCount": 99,
                               "inputs": {"Note": "up", "Gone": null, "On": true, "Count": -4,
                                          "Source": [1, 3, 0]}}],
                  "drawings": [{"kind": "line", "price": 10, "color": 255, "text": "a"},
                               {"kind": "ray", "price": 11},
                               {"kind": "rectangle", "price1": 12, "price2": 13, "color": 4, "secondColor": 9,
                                "text": null}]}],
      "calls": [{"chart": 1, "study": 1, "defaults": true, "lastCall": true, "currentIndex": 0,
                 "updateStartIndex": 0, "chosenMenuItemId": 4, "time": "09:30:15"},
                {"chart": 1, "study": 1, "menu": true, "timeMicros": -3},
                {"chart": 1, "study": 1, "set": {"Note": "down"}},
                {"hold": "notes.csv"}, {"release": "notes.csv"}, {"menuAddFails": true},
                {"chart": 1, "study": 1, "set": {"Note": "in"}, "inside": "readUserDrawing", "nth": 3},
                {"chart": 1, "study": 1, "set": {"Note": "out"}, "inside": "setListOptions"}]})");
    const StandinChart& chart = s.charts[0];
    EXPECT_EQ(chart.symbol, "ESZ6");
    EXPECT_EQ(chart.tickSize, 0.5f);
    EXPECT_EQ(chart.valueFormat, 10);
    // The whole number 2 is accepted as a float value, and the empty list stays as a subgraph of
    // its own, so later subgraphs would keep their index.
    EXPECT_EQ(chart.studies[0].subgraphs, (std::vector<std::vector<float>>{{1.5f, 2.0f}, {}}));
    EXPECT_EQ(chart.studies[1].name, "Export");
    EXPECT_EQ(chart.studies[1].inputCount, 99);

    ASSERT_EQ(chart.drawings.size(), 3u);
    EXPECT_EQ(chart.drawings[0].kind, HorizontalLineDrawing);
    EXPECT_EQ(chart.drawings[0].price2, 10.0f);  // a line's second price is its first
    EXPECT_EQ(chart.drawings[0].color, 255);
    EXPECT_EQ(chart.drawings[0].text, "a");
    EXPECT_EQ(chart.drawings[1].kind, HorizontalRayDrawing);
    EXPECT_EQ(chart.drawings[1].price2, 11.0f);
    // A drawing without "color" gets 0, but a missing second colour stays unset, so it is not
    // mistaken for a colour of 0.
    EXPECT_EQ(chart.drawings[1].color, 0);
    EXPECT_FALSE(chart.drawings[1].text.has_value());
    EXPECT_EQ(chart.drawings[2].kind, RectangleDrawing);
    EXPECT_EQ(chart.drawings[2].price1, 12.0f);
    EXPECT_EQ(chart.drawings[2].price2, 13.0f);
    EXPECT_EQ(chart.drawings[2].color, 4);
    EXPECT_EQ(chart.drawings[2].secondColor, 9);
    EXPECT_FALSE(chart.drawings[0].secondColor.has_value());  // the host gives its color

    ASSERT_EQ(s.firstInputs.size(), 1u);
    const InputSettings& first = s.firstInputs[0];
    // Study 0 has no inputs, so the single entry points at position 1 in the chart's list. That
    // position is not the study's ID, which also happens to be 1 here.
    EXPECT_EQ(first.place, "charts[0].studies[1].inputs");
    EXPECT_EQ(first.chart, 1);
    EXPECT_EQ(first.study, 1);
    ASSERT_EQ(first.settings.size(), 5u);
    // Looked up by name, so the checks hold in whatever order the reader lists the settings.
    std::map<std::string, InputValue> values;
    for (const InputSetting& setting : first.settings) values[setting.name] = setting.value;
    EXPECT_EQ(values["Note"].type, InputValueType::Text);
    EXPECT_EQ(values["Note"].text, "up");
    // A JSON null means the input has no text, which is a type of its own and not an empty Text.
    EXPECT_EQ(values["Gone"].type, InputValueType::NoText);
    EXPECT_EQ(values["On"].type, InputValueType::YesNo);
    EXPECT_TRUE(values["On"].yes);
    EXPECT_EQ(values["Count"].type, InputValueType::Number);
    EXPECT_EQ(values["Count"].number, -4);
    // A list of three integers is read as chart, study and subgraph, in that order.
    EXPECT_EQ(values["Source"].type, InputValueType::Reference);
    EXPECT_EQ(values["Source"].ref.chartNumber, 1);
    EXPECT_EQ(values["Source"].ref.studyId, 3);
    EXPECT_EQ(values["Source"].ref.subgraphIndex, 0);

    ASSERT_EQ(s.steps.size(), 8u);
    const CallOptions& o = s.steps[0].options;
    EXPECT_TRUE(o.defaults && o.lastCall);
    EXPECT_EQ(o.currentIndex, 0);
    EXPECT_EQ(o.updateStartIndex, 0);
    EXPECT_EQ(o.chosenMenuItemId, 4);
    // 9 * 60 + 30 = 570 minutes, times 60 plus 15 = 34215 seconds, or 34,215,000,000 microseconds.
    // The LL factor makes the last multiplication 64 bits wide; the product would overflow an int.
    EXPECT_EQ(s.steps[0].timeMicros, ((9 * 60 + 30) * 60 + 15) * 1000000LL);
    // "menu" asks for the newest item when the step runs, whereas the step before names ID 4
    // outright. The two fields exclude each other, so it takes two steps to cover them.
    EXPECT_TRUE(s.steps[1].chooseNewestMenuItem);
    // Unlike "time", which must be a valid time of day, "timeMicros" is taken as given, even below
    // zero.
    EXPECT_EQ(s.steps[1].timeMicros, -3);
    EXPECT_EQ(s.steps[2].kind, StepKind::SetInputs);
    EXPECT_EQ(s.steps[2].inputs.place, "calls[2].set");
    EXPECT_EQ(s.steps[2].inputs.settings.size(), 1u);
    EXPECT_FALSE(s.steps[2].inside.has_value());  // made at once
    for (auto [step, callback, nth] :
         {std::tuple{6, HostCallback::ReadUserDrawing, 3}, std::tuple{7, HostCallback::SetListOptions, 1}}) {
        // Both steps are input changes like step 2, but "inside" ties them to a callback. Step 6
        // gives its own count of 3, while step 7 has no "nth" and gets 1, the first call of that
        // callback.
        EXPECT_EQ(s.steps[step].kind, StepKind::SetInputs);
        EXPECT_EQ(s.steps[step].inside, callback);
        EXPECT_EQ(s.steps[step].nth, nth);
    }
    EXPECT_EQ(s.steps[3].kind, StepKind::Hold);
    EXPECT_EQ(s.steps[3].file, "notes.csv");
    EXPECT_EQ(s.steps[4].kind, StepKind::Release);
    EXPECT_EQ(s.steps[5].kind, StepKind::MenuAddFails);
    EXPECT_TRUE(s.steps[5].menuAddFails);
}

// A step that does not move is the study's to handle: the host gives whatever the chart says.
TEST(ScenarioReader, TakesAnyNumberAsTheTickSize) {
    // Zero, a negative fraction and a whole number are all accepted. The chosen values are exact
    // as floats, so equality is a fair check.
    for (auto [text, tickSize] : {std::pair{"0", 0.0f}, std::pair{"-0.25", -0.25f}, std::pair{"3", 3.0f}}) {
        Scenario s = readGood(std::string(R"({"charts": [{"number": 1, "tickSize": )") + text + R"(}], "calls": []})");
        ASSERT_EQ(s.charts.size(), 1u);
        EXPECT_EQ(s.charts[0].tickSize, tickSize) << text;
    }
}

// One refused input with the error expected for it. The members are filled by position in the
// table below, so their order matters.
struct BadScenario {
    // Printed when a case fails, and also compared in the loop: the label "malformed JSON" selects
    // the looser check of the place, so renaming that case would change how it is tested.
    const char* why;
    // Owns its text, because many cases are put together by the helpers below and their results
    // are temporaries.
    std::string json;
    const char* place;     // the place exactly; a malformed file's place begins with it
    const char* fragment;  // a part of what is wrong
};

// A chart with a plug-in instance 1 and a study 2, for scenarios whose fault lies elsewhere.
std::string withCalls(const std::string& calls) {
    // The argument goes between the brackets as it is, so it may hold several steps separated by
    // commas. Two of them put the fault of the second at calls[1], as in the "held twice" case.
    return R"({"charts": [{"number": 1, "studies": [{"id": 1, "plugin": true}, {"id": 2, "name": "P"}]}],
               "calls": [)" +
           calls + "]}";
}
// Takes a comma-separated list as well: the "study twice" case passes two studies and expects the
// fault at the second one, studies[1].
std::string withStudy(const std::string& study) {
    return R"({"charts": [{"number": 1, "studies": [)" + study + R"(]}], "calls": []})";
}
// The chart has no "studies" field, which is allowed, so the drawing is the one thing left to
// refuse.
std::string withDrawing(const std::string& drawing) {
    return R"({"charts": [{"number": 1, "drawings": [)" + drawing + R"(]}], "calls": []})";
}

// Lists nested that many levels deep.
std::string nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Builds a study with n subgraphs of one value each; n = 2 gives "[1], [1]". The table uses 61,
// one more than the reader accepts.
std::string subgraphs(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += i == 0 ? "[1]" : ", [1]";
    return R"({"id": 1, "name": "P", "subgraphs": [)" + list + "]}";
}

TEST(ScenarioReader, RefusesABadScenarioWholeSayingWhereAndWhy) {
    const BadScenario cases[] = {
        {"malformed JSON", R"({"charts": [], "calls": [})", "line 1, column ", "malformed JSON"},
        {"a list", "[]", "(top level)", "must hold one JSON object, not array"},
        {"a field twice", "{\"charts\": [],\n \"calls\": [], \"charts\": []}", "line 2, column 15",
         "\"charts\" stands twice in one object"},
        {"an input twice, once escaped", withStudy(R"({"id": 1, "plugin": true, "inputs": {"A": 1, "\u0041": 2}})"),
         "line 1, column 84", "\"A\" stands twice"},
        {"a key twice after texts in a list, before a fault", R"({"charts": ["a", "b"], "charts": [})",
         "line 1, column 24", "stands twice"},
        {"calls missing", R"({"charts": []})", "(top level)", "missing required field \"calls\""},
        {"unknown top field", R"({"charts": [], "calls": [], "call": []})", "(top level)", "\"call\" is no field"},
        {"chart number missing", R"({"charts": [{"symbol": "X"}], "calls": []})", "charts[0]",
         "missing required field \"number\""},
        {"chart number a text", R"({"charts": [{"number": "1"}], "calls": []})", "charts[0].number",
         "must be an integer, not string"},
        {"chart number a fraction", R"({"charts": [{"number": 1.5}], "calls": []})", "charts[0].number",
         "must be an integer, not number"},
        {"chart number 0", R"({"charts": [{"number": 0}], "calls": []})", "charts[0].number", "between 1 and"},
        {"chart twice", R"({"charts": [{"number": 1}, {"number": 1}], "calls": []})", "charts[1].number",
         "appears twice"},
        {"tick size a text", R"({"charts": [{"number": 1, "tickSize": "0.25"}], "calls": []})", "charts[0].tickSize",
         "must be a number"},
        {"symbol a number", R"({"charts": [{"number": 1, "symbol": 5}], "calls": []})", "charts[0].symbol",
         "a text or null"},
        {"study twice", withStudy(R"({"id": 1, "name": "P"}, {"id": 1, "plugin": true})"), "charts[0].studies[1].id",
         "twice"},
        {"study name missing", withStudy(R"({"id": 1})"), "charts[0].studies[0]", "missing required field \"name\""},
        {"inputs on a study", withStudy(R"({"id": 1, "name": "P", "inputs": {}})"), "charts[0].studies[0].inputs",
         "only a plug-in instance"},
        {"negative input count", withStudy(R"({"id": 1, "plugin": true, "inputCount": -1})"),
         "charts[0].studies[0].inputCount", "between 0 and"},
        {"input value an object", withStudy(R"({"id": 1, "plugin": true, "inputs": {"A": {}}})"),
         "charts[0].studies[0].inputs", "\"A\" must be a text, null"},
        {"short reference", withStudy(R"({"id": 1, "plugin": true, "inputs": {"A": [1, 2]}})"),
         "charts[0].studies[0].inputs", "[chart, study, subgraph]"},
        {"empty input name", withStudy(R"({"id": 1, "plugin": true, "inputs": {"": 1}})"),
         "charts[0].studies[0].inputs", "name is empty"},
        {"61 subgraphs", withStudy(subgraphs(61)), "charts[0].studies[0].subgraphs", "at most 60"},
        {"subgraph value a text", withStudy(R"({"id": 1, "name": "P", "subgraphs": [[1, "x"]]})"),
         "charts[0].studies[0].subgraphs[0][1]", "must be a number"},
        {"unknown drawing kind", withDrawing(R"({"kind": "circle", "price": 1})"), "charts[0].drawings[0].kind",
         "\"line\", \"ray\" or \"rectangle\""},
        {"rectangle edge missing", withDrawing(R"({"kind": "rectangle", "price1": 1})"), "charts[0].drawings[0]",
         "missing required field \"price2\""},
        {"line with two prices", withDrawing(R"({"kind": "line", "price": 1, "price1": 1})"), "charts[0].drawings[0]",
         "\"price1\" is no field of a line"},
        {"second colour a fraction", withDrawing(R"({"kind": "ray", "price": 1, "secondColor": 0.5})"),
         "charts[0].drawings[0].secondColor", "must be an integer"},
        {"65 levels", nested(65), "line 1, column 65", "nested deeper than 64"},
        {"64 levels", nested(64), "(top level)", "must hold one JSON object"},
        {"brackets in a text", R"({"charts": [], "calls": [], "x": "\"[)" + std::string(70, '[') + "\"}", "(top level)",
         "\"x\" is no field"},
        {"unknown chart", withCalls(R"({"chart": 9, "study": 1})"), "calls[0].chart", "no chart 9"},
        {"unknown study", withCalls(R"({"chart": 1, "study": 9})"), "calls[0].study", "chart 1 has no study 9"},
        {"call of a study", withCalls(R"({"chart": 1, "study": 2})"), "calls[0].study", "no plug-in instance"},
        {"input change of an unknown study", withCalls(R"({"chart": 1, "study": 9, "set": {}})"), "calls[0].study",
         "has no study 9"},
        {"misspelt call field", withCalls(R"({"chart": 1, "study": 1, "timeMicro": 5})"), "calls[0]",
         "\"timeMicro\" is no field of a call"},
        {"short time", withCalls(R"({"chart": 1, "study": 1, "time": "9:30:00"})"), "calls[0].time", "HH:MM:SS"},
        {"hour 24", withCalls(R"({"chart": 1, "study": 1, "time": "24:00:00"})"), "calls[0].time", "HH:MM:SS"},
        {"two times", withCalls(R"({"chart": 1, "study": 1, "time": "10:00:00", "timeMicros": 1})"), "calls[0]",
         "exclude each other"},
        {"menu and an ID", withCalls(R"({"chart": 1, "study": 1, "menu": true, "chosenMenuItemId": 1})"), "calls[0]",
         "exclude each other"},
        {"defaults a number", withCalls(R"({"chart": 1, "study": 1, "defaults": 1})"), "calls[0].defaults",
         "true or false"},
        {"input change with a call field", withCalls(R"({"chart": 1, "study": 1, "set": {}, "defaults": true})"),
         "calls[0]", "\"defaults\" is no field of an input change"},
        {"input change value a list", withCalls(R"({"chart": 1, "study": 1, "set": {"A": [true, 1, 2]}})"),
         "calls[0].set", "\"A\" must be"},
        {"hold with release", withCalls(R"({"hold": "a", "release": "a"})"), "calls[0]",
         "\"release\" is no field of a hold step"},
        {"held twice", withCalls(R"({"hold": "a"}, {"hold": "a"})"), "calls[1].hold", "held already"},
        {"release of nothing held", withCalls(R"({"release": "a"})"), "calls[0].release", "is not held"},
        {"menuAddFails a text", withCalls(R"({"menuAddFails": "yes"})"), "calls[0].menuAddFails", "true or false"},
        {"no kind of step", withCalls(R"({"time": "10:00:00"})"), "calls[0]", "a step is a call"},
        {"inside no callback", withCalls(R"({"chart": 1, "study": 1, "set": {}, "inside": "formatprice"})"),
         "calls[0].inside", "\"formatprice\" names no callback of the host; they are \"logMessage\", "},
        {"inside a number", withCalls(R"({"chart": 1, "study": 1, "set": {}, "inside": 3})"), "calls[0].inside",
         "must be a text"},
        {"nth 0", withCalls(R"({"chart": 1, "study": 1, "set": {}, "inside": "formatPrice", "nth": 0})"),
         "calls[0].nth", "between 1 and"},
        {"nth a fraction", withCalls(R"({"chart": 1, "study": 1, "set": {}, "inside": "formatPrice", "nth": 1.5})"),
         "calls[0].nth", "must be an integer"},
        {"nth without inside", withCalls(R"({"chart": 1, "study": 1, "set": {}, "nth": 2})"), "calls[0].nth",
         "\"inside\" names, which is missing"},
        {"inside without set", withCalls(R"({"chart": 1, "study": 1, "inside": "formatPrice"})"), "calls[0]",
         "belong to an input change, which needs \"set\""},
        {"nth without set", withCalls(R"({"chart": 1, "study": 1, "nth": 1})"), "calls[0]", "needs \"set\""},
    };
    for (const BadScenario& c : cases) {
        SCOPED_TRACE(c.why);
        // New objects for each case, so the emptiness check at the end of the loop body cannot be
        // upset by an earlier case.
        Scenario scenario;
        ScenarioError error;
        // An ASSERT, since an accepted scenario leaves no error to compare; it ends the test at
        // that case.
        ASSERT_FALSE(readScenarioText(c.json, scenario, error));
        // Compared as std::string, since == on two char pointers would compare addresses. For this
        // case the expected place ends at "column ", leaving the exact column open; rfind with
        // position 0 tests for a prefix.
        if (std::string(c.why) == "malformed JSON")
            EXPECT_EQ(error.place.rfind(c.place, 0), 0u) << error.place;
        else
            EXPECT_EQ(error.place, c.place);
        // The fragment may stand anywhere in the message, so the wording around it can change
        // without breaking the case.
        EXPECT_NE(error.what.find(c.fragment), std::string::npos) << error.what;
        // Faults found late, for example in the steps after the charts have been read, must still
        // leave the caller with nothing from the file.
        EXPECT_TRUE(scenario.charts.empty() && scenario.steps.empty() && scenario.firstInputs.empty());
    }
}

TEST(ScenarioReader, ReportsOneLineNamingTheFileThePlaceAndTheFault) {
    // The newline inside the quoted name becomes "?", which keeps the report on one line even when
    // a name from the file contains a line break.
    EXPECT_EQ(describeScenarioError("a.json", {"calls[3].set", "\"A\nB\" is no input"}),
              "a.json: calls[3].set: \"A?B\" is no input");
    // An empty place is left out together with its colon, so the file name is followed directly by
    // the fault.
    EXPECT_EQ(describeScenarioError("a.json", {"", "cannot be read"}), "a.json: cannot be read");

    Scenario scenario;
    ScenarioError error;
    EXPECT_FALSE(readScenarioFile("no-such-scenario.json", scenario, error));
    // The fault does not repeat the file name, because describeScenarioError puts it in front.
    EXPECT_EQ(error.what, "cannot be read");
}

}  // namespace
