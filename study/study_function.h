// study_function.h: scsf_ExportTavimor, the study function the host calls on every update.
#pragma once

#include "dll_identity.h"
#include "study_interface.h"

// Declares the study on the defaults call and runs the per-call steps on every other call.
// Returns nothing, and no exception ever leaves it.
TAVIMOR_EXPORT void scsf_ExportTavimor(StudyInterface* record);
