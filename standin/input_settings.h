// input_settings.h: the input values a scenario gives a plug-in instance, checked against the
// inputs its defaults call declared, and set as the trader would set them in the host.
#pragma once

#include "scenario.h"
#include "standin_host.h"

// True when every name is an input the instance declared and every value fits that input's kind
// (a custom list takes one of its options); otherwise false with the place and what is wrong.
bool checkInputSettings(StandinHost& host, const InputSettings& settings, ScenarioError& error);
// Sets the values on the instance's inputs; only settings that passed the check are set.
void applyInputSettings(StandinHost& host, const InputSettings& settings);
