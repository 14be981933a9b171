// input_declarations.h: what the defaults call declares: the study's name, description and inputs.
#pragma once

#include "study_inputs.h"
#include "study_interface.h"

extern const char studyDisplayNameText[];  // "Export Tavimor"
extern const char studyDescriptionText[];

// Assigns the display name and description, clears the two init settings and declares the 99
// inputs: the 15 settings on the references the call took, then the 28 level slots. Each
// declaration lands where elementAt puts it, so with too few elements the last one ends up
// holding the last declaration that reached it.
void declareStudy(StudyInterface* record, const SettingInputs& inputs);
