// step_player.h: plays a scenario through the stand-in host: its charts in, the defaults calls and
// the first inputs, then every step in order.
#pragma once

#include "scenario.h"
#include "standin_host.h"

#include <vector>

// Puts the scenario's charts into a fresh host, makes the defaults call of every plug-in instance
// in chart and position order, checks every input name and value that the scenario uses (first
// inputs and input changes alike) against what the instances declared, and then sets the first
// inputs. False with the first fault when a name or value does not fit: then no step may run.
bool setUpScenario(StandinHost& host, const Scenario& scenario, ScenarioError& error);

// Plays the steps in order. A call without a time keeps the time of the one before; "menu"
// chooses the chart's newest menu item that is not removed, or 0. An input change "inside" a
// callback waits for that call of it; one whose call has not come by the last step is not made.
// Every file the steps hold is closed again when this returns. A hold that cannot open its file
// is reported in `problems` and the steps go on.
void playSteps(StandinHost& host, const Scenario& scenario, std::vector<ScenarioError>& problems);
