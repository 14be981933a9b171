// dll_version.h: the DLL's version number, which the build gives as the CMake project version.
#pragma once

#include <cstdint>

#ifndef TAVIMOR_VERSION
#error "TAVIMOR_VERSION comes from the build: the project version in CMakeLists.txt"
#endif

// What scdll_DLLVersion answers and every UserDrawing carries.
constexpr int32_t dllVersionNumber = TAVIMOR_VERSION;
