// study_function.cpp: scsf_ExportTavimor, the study function the host calls on every update.
#include "dll_identity.h"
#include "study_interface.h"

TAVIMOR_EXPORT void scsf_ExportTavimor(StudyInterface* record) {
    // No exception may reach the host.
    try {
        (void)record;
    } catch (...) {
    }
}
