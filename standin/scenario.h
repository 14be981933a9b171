// scenario.h: a chart scenario as read from its JSON file: the charts, the first inputs of the
// plug-in instances and the steps, every field checked before anything runs.
#pragma once

#include "chart_model.h"
#include "standin_host.h"
#include "subgraph_ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An input value as the scenario writes it; which kinds it fits is known only once the instance
// has declared its inputs.
enum class InputValueType : uint8_t { Text, NoText, YesNo, Number, Reference };

struct InputValue {
    InputValueType type = InputValueType::NoText;
    std::string text;    // Text: a text, or the option of a custom list
    bool yes = false;    // YesNo
    int32_t number = 0;  // Number: an integer or a colour
    SubgraphRef ref;     // Reference: [chart, study, subgraph]
};

struct InputSetting {
    std::string name;
    InputValue value;
};

// The values one scenario object gives inputs of one instance, and where that object stands.
struct InputSettings {
    int32_t chart = 0;
    int32_t study = 0;
    std::string place;  // as "charts[0].studies[2].inputs" or "calls[3].set"
    std::vector<InputSetting> settings;
};

enum class StepKind : uint8_t { Call, SetInputs, Hold, Release, MenuAddFails };

struct Step {
    StepKind kind = StepKind::Call;
    std::string place;  // as "calls[3]"
    int32_t chart = 0;  // Call, SetInputs
    int32_t study = 0;
    CallOptions options;                 // Call
    bool chooseNewestMenuItem = false;   // Call with "menu": true
    std::optional<int64_t> timeMicros;   // Call; none keeps the previous call's time
    InputSettings inputs;                // SetInputs
    std::optional<HostCallback> inside;  // SetInputs made inside a callback; none: at once
    int32_t nth = 1;                     // SetInputs inside: before the nth call of that callback
    std::string file;                    // Hold, Release
    bool menuAddFails = false;           // MenuAddFails
};

struct Scenario {
    std::vector<StandinChart> charts;
    std::vector<InputSettings> firstInputs;  // applied right after the defaults calls
    std::vector<Step> steps;
};

struct ScenarioError {
    std::string place;  // where in the file: "calls[3].set", "line 2, column 7"; empty: the file
    std::string what;
};

// The one line that reports a bad scenario: "FILE: PLACE: WHAT".
std::string describeScenarioError(const std::string& file, const ScenarioError& error);

// Reads and checks a whole scenario; false with the first error found, and `scenario` then holds
// nothing to run. Input names and how their values fit are checked later (checkInputSettings).
bool readScenarioText(const std::string& text, Scenario& scenario, ScenarioError& error);
bool readScenarioFile(const std::string& path, Scenario& scenario, ScenarioError& error);
