// dll_identity.h: the exports that tell the host what this DLL is, and how they are exported.
#pragma once

#include "dll_version.h"

#include <cstdint>

#ifdef _WIN32
#define TAVIMOR_EXPORT extern "C" __declspec(dllexport)
#else
#define TAVIMOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// A static text the host may keep: "Export to Tavimor".
TAVIMOR_EXPORT const char* scdll_DLLName();
TAVIMOR_EXPORT int32_t scdll_DLLVersion();
