// step_player.cpp: the order in which a scenario reaches the plug-in, and what each step does.
#include "step_player.h"

#include "input_settings.h"

#include <map>
#include <memory>

bool setUpScenario(StandinHost& host, const Scenario& scenario, ScenarioError& error) {
    host.charts = scenario.charts;
    // Runs the study function, so the caller must have set host.studyFunction; the checks below
    // need the names and kinds these calls declare.
    host.declareInstances();
    for (const InputSettings& settings : scenario.firstInputs)
        if (!checkInputSettings(host, settings, error)) return false;
    // Later steps are checked before any input is set, so a bad name in the last step still leaves
    // every input as declared.
    for (const Step& step : scenario.steps)
        if (step.kind == StepKind::SetInputs && !checkInputSettings(host, step.inputs, error)) return false;
    for (const InputSettings& settings : scenario.firstInputs) applyInputSettings(host, settings);
    return true;
}

void playSteps(StandinHost& host, const Scenario& scenario, std::vector<ScenarioError>& problems) {
    // Keyed by file name; as a local it closes whatever is still held on every way out.
    std::map<std::string, std::unique_ptr<HeldFile>> held;
    for (const Step& step : scenario.steps) {
        switch (step.kind) {
        case StepKind::Call: {
            if (step.timeMicros) host.timeMicros = *step.timeMicros;
            CallOptions options = step.options;
            // Looked up when the step plays, since earlier calls may have added or removed items.
            if (step.chooseNewestMenuItem) options.chosenMenuItemId = host.newestMenuItem(step.chart);
            host.call(step.chart, step.study, options);
            break;
        }
        case StepKind::SetInputs:
            // Counting starts at this step: nth 2 means the second call of that callback from here
            // on, by any instance, whatever came before.
            if (step.inside)
                host.insideChanges.push_back({*step.inside, step.nth, [settings = step.inputs](StandinHost& h) {
                                                  applyInputSettings(h, settings);
                                              }});
            else
                applyInputSettings(host, step.inputs);
            break;
        case StepKind::Hold: {
            std::unique_ptr<HeldFile>& file = held[step.file];
            file = holdFile(step.file);
            if (!file->handle.valid()) problems.push_back({step.place + ".hold", "cannot open \"" + step.file + "\""});
            break;
        }
        // Erasing destroys the HeldFile and so closes it; a name not held is ignored.
        case StepKind::Release: held.erase(step.file); break;
        case StepKind::MenuAddFails: host.menuAddFails = step.menuAddFails; break;
        }
    }
    // No change of the scenario comes after its last step.
    host.insideChanges.clear();
}
