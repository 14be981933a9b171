// plugin_loader.h: loads a plug-in module and resolves its three exports, as the real host does:
// LoadLibraryA and GetProcAddress on Windows, dlopen and dlsym elsewhere.
#pragma once

#include "study_interface.h"

#include <cstdint>
#include <string>

// A loaded module with every export resolved; the module is unloaded when this is destroyed.
// Whatever the plug-in handed out (texts, records) must be gone before that.
struct LoadedPlugin {
    void* module = nullptr;
    const char* (*dllName)() = nullptr;
    int32_t (*dllVersion)() = nullptr;
    void (*studyFunction)(StudyInterface*) = nullptr;

    LoadedPlugin() = default;
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;
    ~LoadedPlugin() { unload(); }
    void unload();
};

// Loads the module at the path into `plugin` (which must hold none) and resolves
// scdll_DLLName, scdll_DLLVersion and scsf_ExportTavimor. False with one line saying what failed
// when the module cannot be loaded or lacks an export; the module is then unloaded again.
bool loadPlugin(const std::string& path, LoadedPlugin& plugin, std::string& why);

// The plug-in built beside the running program: ExportTavimor.dll or ExportTavimor.so in the
// program's own folder.
std::string pluginBesideProgram();
