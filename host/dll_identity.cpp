// dll_identity.cpp: the DLL's name and version, answered without any prior call.
#include "dll_identity.h"

TAVIMOR_EXPORT const char* scdll_DLLName() { return "Export to Tavimor"; }

TAVIMOR_EXPORT int32_t scdll_DLLVersion() { return dllVersionNumber; }
