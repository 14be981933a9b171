// The step player with the echo plug-in in-process: the defaults calls and first inputs, the checks
// that only the declared inputs allow, and what each step does to the calls that follow.
#include "step_player.h"
#include "scenario.h"
#include "standin_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Plays scenarios on a StandinHost whose study function is the plug-in declared here, and reads
// the outcome from the host's messages and inputs. The order is fixed: readScenarioText fills the
// Scenario, setUpScenario makes the defaults calls and then checks and sets the inputs, and
// playSteps comes last, gathering what goes wrong in a list. C linkage is needed so that the
// declaration matches the plug-in's exported name.
extern "C" void scsf_ExportTavimor(StudyInterface* record);

namespace {

using Lines = std::vector<std::string>;

struct StepPlayer : ::testing::Test {
    StandinHost host;
    Scenario scenario;
    ScenarioError error;

    // Must be in place before setUp, because the defaults calls made there already run the
    // plug-in.
    StepPlayer() { host.studyFunction = &scsf_ExportTavimor; }

    // Each test calls this itself with its own JSON; it is not GoogleTest's SetUp. A text that
    // cannot be read is recorded as a failure through readError, while the return value and the
    // member error speak for setUpScenario alone.
    bool setUp(const std::string& json) {
        ScenarioError readError;
        EXPECT_TRUE(readScenarioText(json, scenario, readError)) << readError.place << ": " << readError.what;
        return setUpScenario(host, scenario, error);
    }
    std::vector<ScenarioError> play() {
        std::vector<ScenarioError> problems;
        playSteps(host, scenario, problems);
        return problems;
    }
    // The host lines that begin with the prefix.
    Lines linesStarting(const std::string& prefix) const {
        Lines lines;
        for (const std::string& m : host.messages)
            if (m.rfind(prefix, 0) == 0) lines.push_back(m);
        return lines;
    }
};

// Chart 1 with the echo instance 1, whose calls are the given steps.
std::string echoWith(const std::string& inputs, const std::string& calls) {
    return R"({"charts": [{"number": 1, "symbol": "ESZ6", "studies": [{"id": 1, "plugin": true, "inputs": )" + inputs +
           "}]}], \"calls\": [" + calls + "]}";
}

TEST_F(StepPlayer, DefaultsCallsGoFirstInChartAndPositionOrderThenTheFirstInputs) {
    // Chart 2 stands before chart 1 and study 5 before study 1, so the order in the file differs
    // from the order by number, and the file's order must win. "Prices" is no instance and gets no
    // defaults call. The step under calls leaves no message, since setUp does not play it.
    ASSERT_TRUE(setUp(R"({"charts": [
        {"number": 2, "symbol": "ESZ6", "studies": [
            {"id": 5, "plugin": true, "inputs": {"Note": "first", "Enabled": false, "Count": 7, "Color": 65280,
                                                 "Align": "right", "Source": [2, 1, 0], "File": null}},
            {"id": 1, "name": "Prices", "subgraphs": [[4500.25]]}]},
        {"number": 1, "studies": [{"id": 3, "plugin": true}]}],
      "calls": [{"chart": 1, "study": 3}]})"));
    EXPECT_EQ(host.messages, (Lines{"defaults chart=2 study=5 symbol=ESZ6", "defaults chart=1 study=3 symbol=(none)"}));

    StudyInput& note = *host.input(2, 5, "Note");
    EXPECT_STREQ(note.textValue(), "first");
    EXPECT_EQ(note.ownsText(), 1);
    EXPECT_FALSE(host.input(2, 5, "Enabled")->yesNoValue());
    EXPECT_EQ(host.input(2, 5, "Count")->intValue(), 7);
    EXPECT_EQ(host.input(2, 5, "Color")->colorValue(), 65280);
    // "right" is the third of left, center and right, so the index is 2 and the option text has to
    // follow it.
    EXPECT_EQ(host.input(2, 5, "Align")->intValue(), 2);
    EXPECT_STREQ(host.input(2, 5, "Align")->selectedOption, "right");
    EXPECT_EQ(host.input(2, 5, "Source")->subgraphRefValue().chartNumber, 2);
    EXPECT_STREQ(host.input(2, 5, "File")->textValue(), "Unset");
    EXPECT_STREQ(host.input(1, 3, "Note")->textValue(), "hello");  // an instance without inputs keeps its own
    EXPECT_STREQ(host.input(1, 3, "Align")->selectedOption, "left");
}

struct MisfitInput {
    const char* inputs;  // the instance's first inputs
    const char* set;     // an input change, the second step
    const char* place;
    const char* fragment;
};

TEST_F(StepPlayer, AnInputThatWasNotDeclaredOrDoesNotFitRunsNoStep) {
    // Names match by case, so "note" is not "Note". An empty object on one side leaves the other
    // as the only possible fault. The row with "Count": 2 has good first inputs and a bad later
    // change, which shows that nothing is set until all of it has been checked.
    const MisfitInput cases[] = {
        {R"({"Nope": 1})", "{}", "charts[0].studies[0].inputs", "\"Nope\" is no input of study 1 on chart 1"},
        {R"({"Count": 2})", R"({"Nope": 1})", "calls[1].set", "\"Nope\" is no input of study 1 on chart 1"},
        {R"({"note": "x"})", "{}", "charts[0].studies[0].inputs", "\"note\" is no input"},
        {R"({"Enabled": "yes"})", "{}", "charts[0].studies[0].inputs", "\"Enabled\" is a yes/no input"},
        {"{}", R"({"Count": true})", "calls[1].set", "\"Count\" is a number input"},
        {R"({"Color": [1, 1, 1]})", "{}", "charts[0].studies[0].inputs", "\"Color\" is a colour input"},
        {R"({"Align": "middle"})", "{}", "charts[0].studies[0].inputs",
         "\"Align\" has no option \"middle\"; its options: \"left\", \"center\", \"right\""},
        {R"({"Align": 1})", "{}", "charts[0].studies[0].inputs", "\"Align\" is a custom list input"},
        {R"({"Source": 3})", "{}", "charts[0].studies[0].inputs", "\"Source\" is a study subgraph input"},
        {R"({"Note": 5})", "{}", "charts[0].studies[0].inputs", "\"Note\" is a text input"},
    };
    for (const MisfitInput& c : cases) {
        SCOPED_TRACE(std::string(c.inputs) + " then " + c.set);
        StandinHost fresh;
        fresh.studyFunction = &scsf_ExportTavimor;
        ScenarioError readError;
        ASSERT_TRUE(readScenarioText(
            echoWith(c.inputs,
                     std::string(R"({"chart": 1, "study": 1}, {"chart": 1, "study": 1, "set": )") + c.set + "}"),
            scenario, readError));
        ASSERT_FALSE(setUpScenario(fresh, scenario, error));
        EXPECT_EQ(error.place, c.place);
        EXPECT_NE(error.what.find(c.fragment), std::string::npos) << error.what;
        // The defaults call has to come first, since it declares the inputs to check against. No
        // call line may follow, although the first step alone would be good.
        EXPECT_EQ(fresh.messages, Lines{"defaults chart=1 study=1 symbol=ESZ6"});
        EXPECT_EQ(fresh.input(1, 1, "Count")->intValue(), 5);  // first inputs that fit are not set either
    }
}

TEST_F(StepPlayer, CallsKeepThePreviousTimeAndChooseTheNewestMenuItemLeft) {
    ASSERT_TRUE(setUp(echoWith(R"({"File": "player-time.txt"})", R"(
        {"chart": 1, "study": 1},
        {"chart": 1, "study": 1, "currentIndex": 0, "time": "09:30:00"},
        {"chart": 1, "study": 1, "menu": true},
        {"menuAddFails": true},
        {"chart": 1, "study": 1, "lastCall": true, "timeMicros": 1000000},
        {"chart": 1, "study": 1, "currentIndex": 0, "chosenMenuItemId": 7},
        {"chart": 1, "study": 1, "menu": true},
        {"menuAddFails": false},
        {"chart": 1, "study": 1, "set": {"Count": 9, "Align": "center"}},
        {"chart": 1, "study": 1, "currentIndex": 0, "menu": false})")));
    EXPECT_TRUE(play().empty());
    // Seven lines for ten steps, as the input change and the two menuAddFails steps make no call.
    // Time starts at 12:00:00, 43200 seconds, and stays at each new value until the next one. Item
    // 1, added by the second call, is chosen by the third and removed by the last call. The next
    // add fails with -1, so the following "menu" finds no item and chooses 0.
    EXPECT_EQ(linesStarting("call"),
              (Lines{"call chart=1 study=1 index=1 update=1 last=0 chosen=0 time=43200 tick=0.25",
                     "call chart=1 study=1 index=0 update=1 last=0 chosen=0 time=34200 tick=0.25",
                     "call chart=1 study=1 index=1 update=1 last=0 chosen=1 time=34200 tick=0.25",
                     "call chart=1 study=1 index=1 update=1 last=1 chosen=0 time=1 tick=0.25",
                     "call chart=1 study=1 index=0 update=1 last=0 chosen=7 time=1 tick=0.25",
                     "call chart=1 study=1 index=1 update=1 last=0 chosen=0 time=1 tick=0.25",
                     "call chart=1 study=1 index=0 update=1 last=0 chosen=0 time=1 tick=0.25"}));
    EXPECT_EQ(linesStarting("menu"), (Lines{"menu added 1", "menu removed 1", "menu added -1", "menu added 2"}));
    // Of the seven calls only the one choosing item 1 writes; ID 7 belongs to no item and has no
    // effect.
    EXPECT_EQ(linesStarting("wrote"), Lines{"wrote player-time.txt"});
    Lines inputs = linesStarting("inputs");
    ASSERT_EQ(inputs.size(), 7u);
    EXPECT_EQ(inputs[5], "inputs note=hello enabled=1 count=5 color=255 align=0:left source=0.0.0");
    EXPECT_EQ(inputs[6], "inputs note=hello enabled=1 count=9 color=255 align=1:center source=0.0.0");
    std::remove("player-time.txt");
}

TEST_F(StepPlayer, AnInputChangeInsideACallbackWaitsForItsNthCallFromItsStepOnByAnyInstance) {
    ASSERT_TRUE(setUp(R"({"charts": [
        {"number": 1, "studies": [{"id": 1, "plugin": true}], "drawings": [{"kind": "line", "price": 10}]},
        {"number": 2, "studies": [{"id": 2, "plugin": true}]}],
      "calls": [
        {"chart": 1, "study": 1},
        {"chart": 1, "study": 1, "set": {"Note": "second"}, "inside": "formatPrice", "nth": 2},
        {"chart": 2, "study": 2},
        {"chart": 1, "study": 1},
        {"chart": 1, "study": 1, "set": {"Note": "third"}},
        {"chart": 1, "study": 1, "set": {"Note": "never"}, "inside": "readUserDrawing", "nth": 5},
        {"chart": 1, "study": 1}]})"));
    // Instance 1's note as each formatPrice answers: a call on chart 1 formats its tick and the
    // line's two prices, one on chart 2 its tick alone.
    Lines notes;
    host.watch = [&](const char* callback, const StudyInterface&) {
        if (std::string(callback) == "formatPrice") notes.emplace_back(host.input(1, 1, "Note")->textValue());
    };
    EXPECT_TRUE(play().empty());
    EXPECT_EQ(notes,
              (Lines{"hello", "hello", "hello", "hello", "second", "second", "second", "third", "third", "third"}));
    // The echo reads its inputs after it formatted its tick.
    EXPECT_EQ(linesStarting("inputs note=second").size(), 1u);
    // A call on chart 1 asks for four drawings: the fifth call never came, and its change is gone.
    EXPECT_TRUE(host.insideChanges.empty());
    EXPECT_STREQ(host.input(1, 1, "Note")->textValue(), "third");
}

TEST_F(StepPlayer, ChangesWaitingForOneCallAreMadeInTheOrderOfTheirSteps) {
    ASSERT_TRUE(setUp(echoWith("{}", R"(
        {"chart": 1, "study": 1, "set": {"Note": "first", "Count": 1}, "inside": "logMessage", "nth": 2},
        {"chart": 1, "study": 1, "set": {"Note": "second"}, "inside": "logMessage", "nth": 2},
        {"chart": 1, "study": 1, "set": {"Count": 3}, "inside": "logMessage"},
        {"chart": 1, "study": 1},
        {"chart": 1, "study": 1})")));
    EXPECT_TRUE(play().empty());
    // Count 3 is made at the first logMessage, the other two at the second in the order of their
    // steps: the later note stands.
    Lines inputs = linesStarting("inputs");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], "inputs note=hello enabled=1 count=3 color=255 align=0:left source=0.0.0");
    EXPECT_EQ(inputs[1], "inputs note=second enabled=1 count=1 color=255 align=0:left source=0.0.0");
}

TEST_F(StepPlayer, AHeldFileRefusesThePlugInUntilItIsReleased) {
    // The first call runs at index 0 to add the menu item that both later "menu" steps choose.
    ASSERT_TRUE(setUp(echoWith(R"({"File": "player-held.txt"})", R"(
        {"chart": 1, "study": 1, "currentIndex": 0},
        {"hold": "player-held.txt"},
        {"chart": 1, "study": 1, "menu": true},
        {"release": "player-held.txt"},
        {"chart": 1, "study": 1, "menu": true},
        {"hold": "player-held.txt"},
        {"hold": "no-such-folder/x.txt"})")));
    std::vector<ScenarioError> problems = play();
    EXPECT_EQ(linesStarting("wrote"), Lines{"wrote player-held.txt"});
    EXPECT_EQ(linesStarting("cannot"), Lines{"cannot write player-held.txt"});
    EXPECT_EQ(host.messages.back(), "wrote player-held.txt");
    // The refused write is no problem of the scenario, because the plug-in reports it in its own
    // message. Only the hold in a missing folder counts, the seventh entry and so calls[6].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].place, "calls[6].hold");
    // Whatever the scenario still held is let go at its end.
    EXPECT_TRUE(holdFile("player-held.txt")->handle.valid());
    std::remove("player-held.txt");
}

}  // namespace
