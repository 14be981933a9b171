// plugin_loader.cpp: the two ways of loading a module and finding its exports behind one interface.
#include "plugin_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <vector>

namespace {

#ifdef _WIN32
// Both platform branches define the same names with the same signatures, from pluginFileName to
// programPath, so the code after the #endif needs no platform test. A change to one branch's
// interface must be made in the other as well.
const char pluginFileName[] = "ExportTavimor.dll";
// Windows accepts either slash in a path, so the last one of either sort ends the folder.
const char separators[] = "\\/";

void* openModule(const std::string& path, std::string& why) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        // Read straight after the failed load, before another system call can replace the code.
        DWORD error = GetLastError();
        char text[256] = {0};
        // IGNORE_INSERTS leaves markers such as %1 as they stand, since no arguments are given.
        // The result is the text's length, or 0 on failure, in which case only the number is
        // reported. The loop below trims the line break that system messages end with, so that the
        // reason stays on one line.
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                 sizeof text, nullptr);
        while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = '\0';
        why = "Windows error " + std::to_string(error) + (n > 0 ? std::string(": ") + text : std::string());
    }
    return reinterpret_cast<void*>(module);
}

void* findExport(void* module, const char* name) {
    // A function pointer goes through a plain one so that the compiler sees no mismatched cast.
    return reinterpret_cast<void*>(reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(module), name)));
}

void closeModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

std::string programPath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        // A path that does not fit is cut off and the buffer's full size returned, so only a
        // smaller result is complete. Otherwise the buffer doubles, from 260 to 520 and so on, and
        // the call is repeated.
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}
#else
const char pluginFileName[] = "ExportTavimor.so";
const char separators[] = "/";

void* openModule(const std::string& path, std::string& why) {
    // A path without a slash would be searched for in the system's folders, not the current one.
    std::string name = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes an unresolved symbol fail here, with a reason to report, instead of at a
    // later call. RTLD_LOCAL keeps the module's symbols from serving modules loaded afterwards.
    void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* error = dlerror();
        why = error != nullptr ? error : "dlopen failed";
    }
    return module;
}

void* findExport(void* module, const char* name) { return dlsym(module, name); }

void closeModule(void* module) { dlclose(module); }

std::string programPath() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts a long path without saying so. A completely filled
    // buffer therefore counts as a failure, and the result is empty.
    return n > 0 && static_cast<size_t>(n) < buffer.size() ? std::string(buffer.data(), static_cast<size_t>(n))
                                                           : std::string();
}
#endif

// Function is deduced from the member being filled, so the cast follows that member's declaration.
// The lookup goes by name alone: a changed signature in the plug-in is not noticed here.
template <typename Function>
bool resolve(void* module, const char* name, Function& function, const std::string& path, std::string& why) {
    void* found = findExport(module, name);
    if (found == nullptr) {
        why = path + ": the plug-in does not export " + name;
        return false;
    }
    function = reinterpret_cast<Function>(found);
    return true;
}

}  // namespace

void LoadedPlugin::unload() {
    // The test lets unload run repeatedly: loadPlugin calls it first and after a failure, and the
    // destructor calls it again. The function pointers are cleared with the module because they
    // point into it.
    if (module != nullptr) closeModule(module);
    module = nullptr;
    dllName = nullptr;
    dllVersion = nullptr;
    studyFunction = nullptr;
}

bool loadPlugin(const std::string& path, LoadedPlugin& plugin, std::string& why) {
    plugin.unload();
    std::string reason;
    plugin.module = openModule(path, reason);
    if (plugin.module == nullptr) {
        why = path + ": cannot load the plug-in: " + reason;
        return false;
    }
    // The chain stops at the first missing export, so the message names that one. The unload below
    // then also clears any pointer already resolved.
    if (resolve(plugin.module, "scdll_DLLName", plugin.dllName, path, why) &&
        resolve(plugin.module, "scdll_DLLVersion", plugin.dllVersion, path, why) &&
        resolve(plugin.module, "scsf_ExportTavimor", plugin.studyFunction, path, why))
        return true;
    plugin.unload();
    return false;
}

std::string pluginBesideProgram() {
    std::string program = programPath();
    size_t slash = program.find_last_of(separators);
    // The separator is kept: for "/opt/x/run" the last slash is at 6, and the first 7 characters,
    // "/opt/x/", precede the file name. An empty program path has no separator and gives the bare
    // file name.
    return slash == std::string::npos ? pluginFileName : program.substr(0, slash + 1) + pluginFileName;
}
