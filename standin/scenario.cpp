// scenario.cpp: reads a scenario file with nlohmann-json and checks every field, so that a bad
// file is refused whole, with the place of its first fault, before any step runs.
#include "scenario.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <set>
#include <utility>
#include <vector>

// Objects keep the file's order, so that faults and first inputs come in the order written.
using json = nlohmann::ordered_json;

namespace {

// The first fault found; caught once, at the top of the reader.
struct Bad {
    // A path from the root of the file, such as charts[0].studies[1].id, or "(top level)", or a
    // line and column when the fault is found in the raw text.
    std::string place;
    std::string what;
};

// The throw unwinds through every reader at once, so code after a failed check can rely on what
// was checked: requiredField dereferences its pointer right after calling this.
[[noreturn]] void fail(const std::string& place, const std::string& what) { throw Bad{place, what}; }

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }
// The two overloads build places piece by piece: at(at("charts", 0), "number") gives
// charts[0].number. Indexes count from 0, as in the file's lists.
std::string at(const std::string& place, const char* key) { return place + "." + key; }
std::string at(const std::string& place, size_t index) { return place + "[" + std::to_string(index) + "]"; }

// The message ends with the type nlohmann found, so a text where a list belongs reads "must be a
// list, not string".
void expect(bool holds, const std::string& place, const char* what, const json& value) {
    if (!holds) fail(place, std::string("must be ") + what + ", not " + value.type_name());
}

const json& objectAt(const json& value, const std::string& place) {
    expect(value.is_object(), place, "an object", value);
    return value;
}

// Refuses every key the object may not have: a misspelt field would otherwise be ignored.
void onlyFields(const json& object, std::initializer_list<const char*> allowed, const std::string& place,
                const char* what) {
    // Walks the object's own keys, so the first unknown key in file order is the one reported. A
    // field that is missing is not noticed here; requiredField sees to that.
    for (auto item = object.begin(); item != object.end(); ++item) {
        bool known = false;
        for (const char* key : allowed) known = known || item.key() == key;
        if (!known) fail(place, inQuotes(item.key()) + " is no field of " + what);
    }
}

// A key whose value is null counts as present and gives a non-null pointer, so each caller decides
// what null means. The pointer leads into the parsed document and lasts as long as that does.
const json* optionalField(const json& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() ? &*found : nullptr;
}

const json& requiredField(const json& object, const char* key, const std::string& place) {
    const json* value = optionalField(object, key);
    if (value == nullptr) fail(place, std::string("missing required field ") + inQuotes(key));
    return *value;
}

// Both bounds are included. The highest bound must not be negative, because it is cast to uint64_t
// below, where a negative one would turn into a huge limit.
int64_t integerAt(const json& value, const std::string& place, int64_t lowest, int64_t highest) {
    // Only numbers written as integers pass: 5.0 is held as a floating-point value and is refused,
    // and so is an integer too long for 64 bits, which the parser also keeps as floating point.
    expect(value.is_number_integer(), place, "an integer", value);
    // nlohmann keeps every non-negative integer as unsigned, which may lie beyond int64_t.
    bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(highest) &&
                                                 (lowest <= 0 || value.get<uint64_t>() >= static_cast<uint64_t>(lowest))
                                           : value.get<int64_t>() >= lowest && value.get<int64_t>() <= highest;
    if (!fits) fail(place, "must lie between " + std::to_string(lowest) + " and " + std::to_string(highest));
    // The range check has already confined the value to int64_t, so this conversion loses nothing
    // even when the value is stored as unsigned.
    return value.get<int64_t>();
}

// The upper bound is the largest int32_t, so the cast keeps the value. A caller passes 1 as the
// lowest for ids and counts that start there; otherwise negative numbers are accepted.
int32_t int32At(const json& value, const std::string& place, int32_t lowest = std::numeric_limits<int32_t>::min()) {
    return static_cast<int32_t>(integerAt(value, place, lowest, std::numeric_limits<int32_t>::max()));
}

// Integers pass as well as fractions, so a price may be written 100 or 100.0.
double numberAt(const json& value, const std::string& place) {
    expect(value.is_number(), place, "a number", value);
    return value.get<double>();
}

bool boolAt(const json& value, const std::string& place) {
    expect(value.is_boolean(), place, "true or false", value);
    return value.get<bool>();
}

std::string stringAt(const json& value, const std::string& place) {
    expect(value.is_string(), place, "a text", value);
    return value.get<std::string>();
}

// Null and text are kept apart: null gives no value, while "" gives a value that is an empty text.
std::optional<std::string> textOrNullAt(const json& value, const std::string& place) {
    if (value.is_null()) return std::nullopt;
    expect(value.is_string(), place, "a text or null", value);
    return value.get<std::string>();
}

const json& listAt(const json& value, const std::string& place) {
    expect(value.is_array(), place, "a list", value);
    return value;
}

// "HH:MM:SS" on 1970-01-01, in microseconds.
int64_t timeOfDayAt(const json& value, const std::string& place) {
    std::string text = stringAt(value, place);
    // The size is tested first, and every later index depends on it through the short circuit: a
    // text shorter than eight bytes is never read past its end.
    bool shaped = text.size() == 8 && text[2] == ':' && text[5] == ':';
    for (size_t i : {0, 1, 3, 4, 6, 7}) shaped = shaped && text[i] >= '0' && text[i] <= '9';
    auto twoDigits = [&text](size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    // The digits are decoded only when the shape is right. The hour ends at 23 and minutes and
    // seconds at 59, so "24:00:00" and "23:59:60" are both refused.
    if (!shaped || twoDigits(0) > 23 || twoDigits(3) > 59 || twoDigits(6) > 59)
        fail(place, "must be a time of day as \"HH:MM:SS\", not " + inQuotes(text));
    // "01:02:03" gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, thus 3723000000 microseconds. That is
    // already beyond 32 bits, hence the LL factors.
    return ((twoDigits(0) * 60LL + twoDigits(3)) * 60 + twoDigits(6)) * 1000000LL;
}

// The JSON type alone picks the kind of value here; whether it fits the declared input is for
// checkInputSettings. Input names may hold spaces or dots, so a place shows the name in quotes
// after the path instead of joining it with a dot.
InputValue inputValueAt(const json& value, const std::string& place, const std::string& name) {
    InputValue v;
    if (value.is_string()) {
        v.type = InputValueType::Text;
        v.text = value.get<std::string>();
    } else if (value.is_null()) {
        v.type = InputValueType::NoText;
    } else if (value.is_boolean()) {
        v.type = InputValueType::YesNo;
        v.yes = value.get<bool>();
    } else if (value.is_number_integer()) {
        // A fraction such as 1.5 is no integer, so it falls through to the last branch and is
        // refused there.
        v.type = InputValueType::Number;
        v.number = int32At(value, place + " " + inQuotes(name));
    } else {
        // The size is checked before any element is read, and the loop below stops at the first
        // element that is not an integer.
        bool reference = value.is_array() && value.size() == 3;
        for (size_t i = 0; reference && i < 3; ++i) reference = value[i].is_number_integer();
        if (!reference)
            fail(place,
                 inQuotes(name) + " must be a text, null, true or false, an integer or [chart, study, subgraph]");
        v.type = InputValueType::Reference;
        // Chart, study and subgraph, in that order. Only the int32_t range is checked: the numbers
        // need not name a chart or study of this scenario.
        v.ref = {int32At(value[0], place + " " + inQuotes(name)), int32At(value[1], place + " " + inQuotes(name)),
                 int32At(value[2], place + " " + inQuotes(name))};
    }
    return v;
}

// The settings keep the order of the file. No name can occur twice, since parseOnceEachKey has
// already refused repeated keys.
std::vector<InputSetting> inputSettingsAt(const json& value, const std::string& place) {
    objectAt(value, place);
    std::vector<InputSetting> settings;
    for (auto item = value.begin(); item != value.end(); ++item) {
        if (item.key().empty()) fail(place, "an input name is empty");
        settings.push_back({item.key(), inputValueAt(item.value(), place, item.key())});
    }
    return settings;
}

// A study may have at most this many subgraphs, the limit of a subgraph reference.
constexpr size_t subgraphLimit = 60;
// Input elements a plug-in instance may be given.
constexpr int32_t inputCountLimit = 1024;

// Returns the study but also writes to the scenario: a plug-in's "inputs" go to
// scenario.firstInputs, not into the study. The chart's number is passed in because the chart
// itself is still being built and is not yet in scenario.charts.
StandinStudy studyAt(const json& value, const std::string& place, int32_t chart, Scenario& scenario) {
    objectAt(value, place);
    onlyFields(value, {"id", "name", "plugin", "inputCount", "inputs", "subgraphs"}, place, "a study");
    StandinStudy study;
    study.id = int32At(requiredField(value, "id", place), at(place, "id"), 1);
    // Must be read before the name, inputCount and inputs, as each of those checks depends on
    // whether the study is a plug-in instance.
    if (const json* plugin = optionalField(value, "plugin")) study.plugin = boolAt(*plugin, at(place, "plugin"));
    if (const json* name = optionalField(value, "name"))
        study.name = stringAt(*name, at(place, "name"));
    else if (!study.plugin)
        fail(place, "missing required field \"name\" (only a plug-in instance may go by its display name)");
    if (const json* count = optionalField(value, "inputCount")) {
        if (!study.plugin) fail(at(place, "inputCount"), "only a plug-in instance has inputs");
        // Zero is allowed, which gives an instance with no input elements at all. Without the
        // field the model's default of 128 stays.
        study.inputCount = static_cast<int32_t>(integerAt(*count, at(place, "inputCount"), 0, inputCountLimit));
    }
    if (const json* inputs = optionalField(value, "inputs")) {
        if (!study.plugin) fail(at(place, "inputs"), "only a plug-in instance has inputs");
        // The entry names its study by chart number and id rather than by pointer, because this
        // local study is about to be moved into its chart's vector. It also keeps its place in the
        // file, so a later fault can be reported there.
        scenario.firstInputs.push_back(
            {chart, study.id, at(place, "inputs"), inputSettingsAt(*inputs, at(place, "inputs"))});
    }
    if (const json* subgraphs = optionalField(value, "subgraphs")) {
        std::string where = at(place, "subgraphs");
        listAt(*subgraphs, where);
        // Counted before any value is converted, so an oversized list is refused by its length and
        // not by a fault inside it. Exactly 60 passes.
        if (subgraphs->size() > subgraphLimit)
            fail(where, "has " + std::to_string(subgraphs->size()) + " subgraphs; a study has at most " +
                            std::to_string(subgraphLimit));
        for (size_t i = 0; i < subgraphs->size(); ++i) {
            listAt((*subgraphs)[i], at(where, i));
            std::vector<float> values;
            // Each subgraph may have its own length, empty included. A bad value is placed by both
            // indexes, such as subgraphs[2][5].
            for (size_t j = 0; j < (*subgraphs)[i].size(); ++j)
                values.push_back(static_cast<float>(numberAt((*subgraphs)[i][j], at(at(where, i), j))));
            study.subgraphs.push_back(std::move(values));
        }
    }
    return study;
}

StandinDrawing drawingAt(const json& value, const std::string& place) {
    objectAt(value, place);
    StandinDrawing drawing;
    // The kind is read before the other fields are checked, because it decides which of them are
    // allowed: "price" for a line or ray, "price1" and "price2" for a rectangle.
    std::string kind = stringAt(requiredField(value, "kind", place), at(place, "kind"));
    if (kind == "line" || kind == "ray") {
        onlyFields(value, {"kind", "price", "color", "secondColor", "text"}, place,
                   kind == "line" ? "a line" : "a ray");
        drawing.kind = kind == "line" ? HorizontalLineDrawing : HorizontalRayDrawing;
        // Both prices get the one value, which keeps the model's rule that price2 equals price1
        // for lines and rays.
        drawing.price1 = drawing.price2 =
            static_cast<float>(numberAt(requiredField(value, "price", place), at(place, "price")));
    } else if (kind == "rectangle") {
        onlyFields(value, {"kind", "price1", "price2", "color", "secondColor", "text"}, place, "a rectangle");
        drawing.kind = RectangleDrawing;
        // The two edges are taken as written; neither has to be the higher one.
        drawing.price1 = static_cast<float>(numberAt(requiredField(value, "price1", place), at(place, "price1")));
        drawing.price2 = static_cast<float>(numberAt(requiredField(value, "price2", place), at(place, "price2")));
    } else {
        fail(at(place, "kind"), "must be \"line\", \"ray\" or \"rectangle\", not " + inQuotes(kind));
    }
    // Colors are signed 32-bit integers, so 0xff000000 has to be written as -16777216: its
    // unsigned form 4278190080 lies above 2147483647 and is refused.
    if (const json* color = optionalField(value, "color")) drawing.color = int32At(*color, at(place, "color"));
    if (const json* color = optionalField(value, "secondColor"))
        drawing.secondColor = int32At(*color, at(place, "secondColor"));
    // Leaving the field out and writing null both mean that the host writes no text; "" means that
    // it writes an empty one.
    if (const json* text = optionalField(value, "text")) drawing.text = textOrNullAt(*text, at(place, "text"));
    return drawing;
}

StandinChart chartAt(const json& value, const std::string& place, Scenario& scenario) {
    objectAt(value, place);
    onlyFields(value, {"number", "symbol", "tickSize", "valueFormat", "studies", "drawings"}, place, "a chart");
    StandinChart chart;
    // Must come before the studies: studyAt records this number with each study's first inputs.
    chart.number = int32At(requiredField(value, "number", place), at(place, "number"), 1);
    if (const json* symbol = optionalField(value, "symbol")) chart.symbol = textOrNullAt(*symbol, at(place, "symbol"));
    // Any number, 0 and negative included: what a rectangle's fill makes of a step that does not
    // move is the study's to answer, and a scenario must be able to ask it.
    if (const json* tick = optionalField(value, "tickSize"))
        chart.tickSize = static_cast<float>(numberAt(*tick, at(place, "tickSize")));
    if (const json* format = optionalField(value, "valueFormat"))
        chart.valueFormat = int32At(*format, at(place, "valueFormat"));
    if (const json* studies = optionalField(value, "studies")) {
        std::string where = at(place, "studies");
        listAt(*studies, where);
        // Ids must be unique within one chart only; the same id may appear on two charts, as steps
        // name a study by chart and id together.
        std::set<int32_t> ids;
        for (size_t i = 0; i < studies->size(); ++i) {
            // The study is read in full before its id is compared, so a fault inside a repeated
            // study is reported ahead of the repetition.
            chart.studies.push_back(studyAt((*studies)[i], at(where, i), chart.number, scenario));
            if (!ids.insert(chart.studies.back().id).second)
                fail(at(at(where, i), "id"), "study " + std::to_string(chart.studies.back().id) + " is on chart " +
                                                 std::to_string(chart.number) + " twice");
        }
    }
    if (const json* drawings = optionalField(value, "drawings")) {
        std::string where = at(place, "drawings");
        listAt(*drawings, where);
        for (size_t i = 0; i < drawings->size(); ++i) chart.drawings.push_back(drawingAt((*drawings)[i], at(where, i)));
    }
    return chart;
}

// The chart and the plug-in instance a call or an input change is for.
void instanceOf(const json& value, const std::string& place, const Scenario& scenario, Step& step) {
    // No lower bound is set, so chart 0 is answered with "no chart 0" rather than with a range.
    // The lookup needs scenario.charts complete, which scenarioAt ensures by reading the charts
    // before the calls.
    step.chart = int32At(requiredField(value, "chart", place), at(place, "chart"));
    step.study = int32At(requiredField(value, "study", place), at(place, "study"));
    for (const StandinChart& chart : scenario.charts) {
        if (chart.number != step.chart) continue;
        for (const StandinStudy& study : chart.studies) {
            if (study.id != step.study) continue;
            if (!study.plugin)
                fail(at(place, "study"), "study " + std::to_string(step.study) + " on chart " +
                                             std::to_string(step.chart) + " is no plug-in instance");
            return;
        }
        // Chart numbers are unique, so once the matching chart lacks the study there is no other
        // chart to search.
        fail(at(place, "study"), "chart " + std::to_string(step.chart) + " has no study " + std::to_string(step.study));
    }
    fail(at(place, "chart"), "no chart " + std::to_string(step.chart) + " in \"charts\"");
}

void callAt(const json& value, const std::string& place, const Scenario& scenario, Step& step) {
    onlyFields(value,
               {"chart", "study", "defaults", "lastCall", "currentIndex", "updateStartIndex", "menu",
                "chosenMenuItemId", "time", "timeMicros"},
               place, "a call");
    step.kind = StepKind::Call;
    instanceOf(value, place, scenario, step);
    // A reference into the step: fields missing from the file leave the defaults of CallOptions as
    // they are.
    CallOptions& o = step.options;
    if (const json* v = optionalField(value, "defaults")) o.defaults = boolAt(*v, at(place, "defaults"));
    if (const json* v = optionalField(value, "lastCall")) o.lastCall = boolAt(*v, at(place, "lastCall"));
    if (const json* v = optionalField(value, "currentIndex")) o.currentIndex = int32At(*v, at(place, "currentIndex"));
    if (const json* v = optionalField(value, "updateStartIndex"))
        o.updateStartIndex = int32At(*v, at(place, "updateStartIndex"));
    const json* menu = optionalField(value, "menu");
    const json* chosen = optionalField(value, "chosenMenuItemId");
    // The presence of both keys is what counts, not their values: "menu": false beside
    // "chosenMenuItemId" is refused too.
    if (menu != nullptr && chosen != nullptr) fail(place, "\"menu\" and \"chosenMenuItemId\" exclude each other");
    // "menu" only sets a flag on the step, whereas "chosenMenuItemId" puts a fixed id straight
    // into the call's options.
    if (menu != nullptr) step.chooseNewestMenuItem = boolAt(*menu, at(place, "menu"));
    if (chosen != nullptr) o.chosenMenuItemId = int32At(*chosen, at(place, "chosenMenuItemId"));
    const json* time = optionalField(value, "time");
    const json* micros = optionalField(value, "timeMicros");
    if (time != nullptr && micros != nullptr) fail(place, "\"time\" and \"timeMicros\" exclude each other");
    // Both spellings end in the same field: "time": "00:00:01" equals "timeMicros": 1000000. With
    // neither, step.timeMicros keeps its initial value.
    if (time != nullptr) step.timeMicros = timeOfDayAt(*time, at(place, "time"));
    if (micros != nullptr)
        step.timeMicros = integerAt(*micros, at(place, "timeMicros"), std::numeric_limits<int64_t>::min(),
                                    std::numeric_limits<int64_t>::max());
}

// The callback an input change waits for, and which call of it.
void insideAt(const json& value, const std::string& place, Step& step) {
    if (const json* inside = optionalField(value, "inside")) {
        std::string name = stringAt(*inside, at(place, "inside"));
        // An unknown name leaves step.inside without a value. The error then lists every callback
        // name, so the writer of the scenario can pick the right one.
        step.inside = callbackNamed(name);
        if (!step.inside) {
            std::string names;
            for (const char* callback : hostCallbackNames) names += (names.empty() ? "" : ", ") + inQuotes(callback);
            fail(at(place, "inside"), inQuotes(name) + " names no callback of the host; they are " + names);
        }
    }
    if (const json* nth = optionalField(value, "nth")) {
        // Relies on "inside" having been read just above; the count would have nothing to refer to
        // without it.
        if (!step.inside) fail(at(place, "nth"), "counts the calls of the callback \"inside\" names, which is missing");
        step.nth = int32At(*nth, at(place, "nth"), 1);
    }
}

// The first key found in the order hold, release, menuAddFails, set decides the kind of step, and
// onlyFields then refuses keys of another kind. `held` carries the files held so far from step to
// step, so steps must be read in file order.
Step stepAt(const json& value, const std::string& place, const Scenario& scenario, std::set<std::string>& held) {
    objectAt(value, place);
    Step step;
    step.place = place;
    if (const json* name = optionalField(value, "hold")) {
        onlyFields(value, {"hold"}, place, "a hold step");
        step.kind = StepKind::Hold;
        step.file = stringAt(*name, at(place, "hold"));
        if (step.file.empty()) fail(at(place, "hold"), "names no file");
        // insert reports false when the name is already in the set. A file may be held again once
        // a release step has freed it, and one still held after the last step is accepted.
        if (!held.insert(step.file).second) fail(at(place, "hold"), inQuotes(step.file) + " is held already");
    } else if (const json* name = optionalField(value, "release")) {
        onlyFields(value, {"release"}, place, "a release step");
        step.kind = StepKind::Release;
        step.file = stringAt(*name, at(place, "release"));
        // erase returns how many names it removed, so 0 means that no earlier hold is still open
        // for this file.
        if (held.erase(step.file) == 0) fail(at(place, "release"), inQuotes(step.file) + " is not held");
    } else if (const json* fails = optionalField(value, "menuAddFails")) {
        onlyFields(value, {"menuAddFails"}, place, "a menuAddFails step");
        step.kind = StepKind::MenuAddFails;
        step.menuAddFails = boolAt(*fails, at(place, "menuAddFails"));
    } else if (const json* set = optionalField(value, "set")) {
        // An input change also has "chart" and "study", so "set" has to be looked for before the
        // call branch, which would refuse it as no field of a call.
        onlyFields(value, {"chart", "study", "set", "inside", "nth"}, place, "an input change");
        step.kind = StepKind::SetInputs;
        instanceOf(value, place, scenario, step);
        step.inputs = {step.chart, step.study, at(place, "set"), inputSettingsAt(*set, at(place, "set"))};
        insideAt(value, place, step);
    } else if (optionalField(value, "inside") != nullptr || optionalField(value, "nth") != nullptr) {
        // Tested before the call branch for the sake of the message: callAt would only say that
        // "inside" is no field of a call.
        fail(place, "\"inside\" and \"nth\" belong to an input change, which needs \"set\"");
    } else if (optionalField(value, "chart") != nullptr || optionalField(value, "study") != nullptr) {
        // One of the two keys is enough to get here, so that instanceOf can name the other as
        // missing.
        callAt(value, place, scenario, step);
    } else {
        fail(place,
             "a step is a call (\"chart\", \"study\"), an input change (\"set\"), \"hold\", \"release\" "
             "or \"menuAddFails\"");
    }
    return step;
}

void scenarioAt(const json& root, Scenario& scenario) {
    if (!root.is_object()) fail("(top level)", std::string("must hold one JSON object, not ") + root.type_name());
    onlyFields(root, {"charts", "calls"}, "(top level)", "a scenario");
    // The list is a reference into root, which the caller's full expression keeps alive until this
    // function returns. An empty list is accepted, for the charts and for the calls.
    const json& charts = listAt(requiredField(root, "charts", "(top level)"), "charts");
    std::set<int32_t> numbers;
    for (size_t i = 0; i < charts.size(); ++i) {
        scenario.charts.push_back(chartAt(charts[i], at("charts", i), scenario));
        if (!numbers.insert(scenario.charts.back().number).second)
            fail(at(at("charts", i), "number"),
                 "chart " + std::to_string(scenario.charts.back().number) + " appears twice");
    }
    const json& calls = listAt(requiredField(root, "calls", "(top level)"), "calls");
    // Shared by all steps: this is what lets a release be matched with a hold many steps earlier.
    std::set<std::string> held;
    for (size_t i = 0; i < calls.size(); ++i)
        scenario.steps.push_back(stepAt(calls[i], at("calls", i), scenario, held));
}

// The deepest nesting of lists and objects a scenario may have; real ones need seven. nlohmann
// copies a value recursively (an ordered object copies its members whenever it grows), so a file
// nested thousands deep would exhaust the stack while it is parsed.
constexpr int nestingLimit = 64;

// Where a walk over the text stands: the line and column of the byte it last stepped over, as
// the parser counts them (a column is a byte of its line, from 1), and whether it is in a text.
struct TextWalk {
    size_t line = 1;
    // 0 means that no byte of the line has been stepped over yet; the first byte makes it 1.
    size_t column = 0;
    bool inText = false;
    // The last byte was a backslash that escapes the next one; it is set only inside a text.
    bool escaped = false;

    std::string place() const { return "line " + std::to_string(line) + ", column " + std::to_string(column); }
};

// Steps over c; true when c is outside every text, a text's opening quote included.
bool stepOver(TextWalk& walk, char c) {
    // Lines are counted inside texts too, so places stay right even where a text wrongly holds a
    // raw line break.
    if (c == '\n') {
        ++walk.line;
        walk.column = 0;
    } else {
        ++walk.column;
    }
    // The answer reflects the state before the step. An opening quote therefore gives true and a
    // closing one false, and a caller sees exactly one quote per text.
    if (!walk.inText) {
        walk.inText = c == '"';
        return true;
    }
    // The escape is cleared before c is looked at, so in "a\\" the second backslash is plain
    // content and the quote after it closes the text, while in "a\"b" the middle quote does not.
    if (walk.escaped)
        walk.escaped = false;
    else if (c == '\\')
        walk.escaped = true;
    else if (c == '"')
        walk.inText = false;
    return false;
}

// Refuses the text at the first bracket, outside texts, that opens a level beyond nestingLimit;
// the place is that bracket's line and column, as the parser names places.
void checkNesting(const std::string& text) {
    int depth = 0;
    TextWalk walk;
    for (char c : text) {
        if (!stepOver(walk, c)) continue;
        if (c == '[' || c == '{') {
            // Level 64 passes and the bracket that opens level 65 is refused. The whole text is
            // walked before parsing, so too deep a nesting is reported ahead of any syntax error.
            if (++depth > nestingLimit)
                fail(walk.place(), "lists and objects nested deeper than " + std::to_string(nestingLimit));
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth stops at 0, so a stray closing bracket does not win an extra level for
            // what follows; the parser reports the bracket itself.
            --depth;
        }
    }
}

// The place of the opening quote of the text's key number `key`, counting every key of every
// object from 0 in the order of the file; the text is well formed up to that key.
std::string keyPlace(const std::string& text, size_t key) {
    std::vector<bool> inObject;  // for each bracket open: it opens an object
    // True while the next quote would open a key: right after { or after a comma directly inside
    // an object. A text after a colon or in a list is a value and is not counted.
    bool keyNext = false;
    size_t keys = 0;
    TextWalk walk;
    for (char c : text) {
        if (!stepOver(walk, c)) continue;
        if (c == '{' || c == '[') {
            inObject.push_back(c == '{');
            keyNext = c == '{';
        } else if (c == '}' || c == ']') {
            if (!inObject.empty()) inObject.pop_back();
            keyNext = false;
        } else if (c == ',') {
            keyNext = !inObject.empty() && inObject.back();
        } else if (c == '"') {
            if (keyNext && keys++ == key) return walk.place();
            keyNext = false;
        }
    }
    // Reached only when the text has fewer keys than asked for; describeScenarioError leaves an
    // empty place out.
    return "";
}

// Parses the text, refusing the first key that stands twice in one object: the parser would keep
// the last one, and a field or an input given twice says two things.
json parseOnceEachKey(const std::string& text) {
    // A stack with one set of names for each object still open, so the same key in a nested or
    // neighbouring object is no repetition.
    std::vector<std::set<std::string>> openObjects;
    size_t keys = 0;
    return json::parse(text, [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == json::parse_event_t::object_end) {
            openObjects.pop_back();
        } else if (event == json::parse_event_t::key) {
            const std::string& name = parsed.get_ref<const std::string&>();
            if (!openObjects.back().insert(name).second)
                fail(keyPlace(text, keys), inQuotes(name) + " stands twice in one object");
            // Raised only after the check, so during the check it is the number from 0 of the
            // current key, which is what keyPlace expects.
            ++keys;
        }
        // True tells the parser to keep the value; false would drop it from the result.
        return true;
    });
}

// nlohmann says "[json.exception.parse_error.101] parse error at line 2, column 7: syntax error
// ..."; the place is its line and column.
ScenarioError malformed(const json::parse_error& e) {
    std::string message = e.what();
    // Cuts the bracketed exception name off the front. Where the expected marks are not found, the
    // rest of the message is kept whole and the place stays empty.
    size_t start = message.find("] ");
    if (start != std::string::npos) message.erase(0, start + 2);
    ScenarioError error{"", "malformed JSON: " + message};
    size_t line = message.find("at line ");
    size_t colon = line != std::string::npos ? message.find(": ", line) : std::string::npos;
    if (colon != std::string::npos) {
        error.place = message.substr(line + 3, colon - line - 3);
        error.what = "malformed JSON: " + message.substr(colon + 2);
    }
    return error;
}

}  // namespace

// Gives "file: place: what", or "file: what" without a place. Control bytes are replaced after
// joining, so those in the file name are covered as well; bytes from 0x80 up, as in UTF-8 names,
// stay as they are.
std::string describeScenarioError(const std::string& file, const ScenarioError& error) {
    std::string line = file + ": " + (error.place.empty() ? "" : error.place + ": ") + error.what;
    // One line whatever the scenario's names hold.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return line;
}

// On success the error is left untouched; on failure it is filled and the scenario is empty, so a
// caller must go by the returned value.
bool readScenarioText(const std::string& text, Scenario& scenario, ScenarioError& error) {
    scenario = Scenario();
    try {
        // Has to run before the parse, since the recursion it guards against happens inside the
        // parser.
        checkNesting(text);
        // Bad can come from either call: a repeated key is thrown from within the parser's
        // callback and passes through json::parse to the handler below.
        scenarioAt(parseOnceEachKey(text), scenario);
        return true;
    } catch (const json::parse_error& e) {
        error = malformed(e);
    } catch (const Bad& bad) {
        error = {bad.place, bad.what};
    }
    // Drops the charts and steps read before the fault.
    scenario = Scenario();
    return false;
}

bool readScenarioFile(const std::string& path, Scenario& scenario, ScenarioError& error) {
    // Binary mode keeps every byte as stored, so on Windows the carriage returns are not removed
    // and columns match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // This path returns before readScenarioText could clear the scenario, so it is cleared
        // here to keep the same promise on failure.
        scenario = Scenario();
        error = {"", "cannot be read"};
        return false;
    }
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readScenarioText(text, scenario, error);
}
