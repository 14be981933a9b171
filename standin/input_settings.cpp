// input_settings.cpp: which scenario value fits which input kind, and how the host sets it.
#include "input_settings.h"

namespace {

// How a scenario value can be matched to an input kind. The check and the setter both get it from
// fitOf, so a value accepted for one way of setting is later applied by that same way.
enum class Fit : uint8_t { Text, YesNo, Number, Option, Reference, Nothing };

// Kinds that hold an int32 in their first word; a custom list is set by its option instead.
Fit fitOf(uint8_t kind) {
    // Asked before the switch, so a kind that holds text is Text whatever the cases below say.
    if (holdsText(kind)) return Fit::Text;
    switch (kind) {
    case YesNoInput: return Fit::YesNo;
    case CustomListInput: return Fit::Option;
    case StudySubgraphInput: return Fit::Reference;
    // The yes/no, list and reference kinds are already taken out here, so holdsInt32 decides only
    // for the rest. A kind it rejects becomes Nothing, for which fits refuses every value.
    default: return holdsInt32(kind) ? Fit::Number : Fit::Nothing;
    }
}

bool fits(Fit fit, InputValueType type) {
    switch (fit) {
    case Fit::Text: return type == InputValueType::Text || type == InputValueType::NoText;
    case Fit::YesNo: return type == InputValueType::YesNo;
    case Fit::Number: return type == InputValueType::Number;
    // A list option is written as a text, but unlike a text input a list does not take null:
    // NoText fits only Fit::Text.
    case Fit::Option: return type == InputValueType::Text;
    case Fit::Reference: return type == InputValueType::Reference;
    case Fit::Nothing: return false;
    }
    return false;
}

// Finishes the sentence that checkInputSettings starts with the quoted name and "is". Nothing
// leaves the switch for the last line, which gives for instance "of kind 7, which a scenario
// cannot set".
std::string wanted(Fit fit, uint8_t kind) {
    switch (fit) {
    case Fit::Text: return "a text input: give a text or null";
    case Fit::YesNo: return "a yes/no input: give true or false";
    case Fit::Number:
        return kind == ColorInput ? "a colour input: give an integer 0x00BBGGRR" : "a number input: give an integer";
    case Fit::Option: return "a custom list input: give one of its options as a text";
    case Fit::Reference: return "a study subgraph input: give [chart, study, subgraph]";
    case Fit::Nothing: break;
    }
    return "of kind " + std::to_string(kind) + ", which a scenario cannot set";
}

std::string optionsOf(const PluginInstance& instance, const StudyInput& in) {
    auto list = instance.listOptions.find(in.setListOptionsArg);
    std::string all;
    if (list == instance.listOptions.end()) return all;
    // The comma is left out only while the result is empty. The quotes make even an empty option
    // add characters, so each later option gets its comma.
    for (const std::string& option : list->second) all += (all.empty() ? "" : ", ") + ("\"" + option + "\"");
    return all;
}

}  // namespace

bool checkInputSettings(StandinHost& host, const InputSettings& settings, ScenarioError& error) {
    PluginInstance* instance = host.instanceOf(settings.chart, settings.study);
    std::string whose = " of study " + std::to_string(settings.study) + " on chart " + std::to_string(settings.chart);
    for (const InputSetting& setting : settings.settings) {
        std::string name = "\"" + setting.name + "\"";
        StudyInput* in = host.input(settings.chart, settings.study, setting.name);
        // The instance is tested too because optionsOf dereferences it below. An empty list of
        // settings never gets here and passes even without an instance.
        if (instance == nullptr || in == nullptr) {
            error = {settings.place, name + " is no input" + whose + " (its defaults call did not declare it)"};
            return false;
        }
        Fit fit = fitOf(in->kind);
        if (!fits(fit, setting.value.type)) {
            error = {settings.place, name + " is " + wanted(fit, in->kind)};
            return false;
        }
        // The type check only showed that the value is a text. Whether the list has that option is
        // known from the instance alone, and a negative index means that it has not.
        if (fit == Fit::Option && host.listOptionIndex(settings.chart, settings.study, *in, setting.value.text) < 0) {
            error = {settings.place,
                     name + " has no option \"" + setting.value.text + "\"; its options: " + optionsOf(*instance, *in)};
            return false;
        }
    }
    return true;
}

void applyInputSettings(StandinHost& host, const InputSettings& settings) {
    for (const InputSetting& setting : settings.settings) {
        StudyInput* in = host.input(settings.chart, settings.study, setting.name);
        if (in == nullptr) continue;
        const InputValue& v = setting.value;
        // The input's kind picks the call, not the value's type, since a Text value may belong to
        // a text input or to a custom list.
        switch (fitOf(in->kind)) {
        case Fit::Text:
            // A null in the scenario is passed on as no value, which keeps it distinct from the
            // empty text "".
            host.setText(*in, v.type == InputValueType::Text ? std::optional<std::string>(v.text) : std::nullopt);
            break;
        case Fit::YesNo: host.setYesNo(*in, v.yes); break;
        case Fit::Number: host.setInt(*in, v.number); break;
        case Fit::Option: host.setListOption(settings.chart, settings.study, *in, v.text); break;
        case Fit::Reference: host.setSubgraphRef(*in, v.ref.chartNumber, v.ref.studyId, v.ref.subgraphIndex); break;
        case Fit::Nothing: break;
        }
    }
}
