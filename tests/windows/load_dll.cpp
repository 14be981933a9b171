// load_dll.cpp: loads the plug-in as a host does and reads its identity through its exports.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

// GetProcAddress answers a generic pointer; the casts go through void (*)() by convention.
template <typename F>
F exported(HMODULE dll, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: load_dll DLL-FILE-NAME (run in the DLL's folder)\n");
        return 2;
    }
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, ".\\%s", argv[1]);
    HMODULE dll = LoadLibraryA(path);
    if (dll == nullptr) {
        std::printf("FAILED: LoadLibraryA(%s), error %lu\n", path, GetLastError());
        return 1;
    }
    auto name = exported<const char* (*)()>(dll, "scdll_DLLName");
    auto version = exported<int (*)()>(dll, "scdll_DLLVersion");
    check(name != nullptr, "scdll_DLLName resolves");
    check(version != nullptr, "scdll_DLLVersion resolves");
    check(GetProcAddress(dll, "scsf_ExportTavimor") != nullptr, "scsf_ExportTavimor resolves");
    if (name != nullptr) check(std::strcmp(name(), "Export to Tavimor") == 0, "name is \"Export to Tavimor\"");
    if (version != nullptr) check(version() == TAVIMOR_VERSION, "version is the project version");
    // Unloading runs the runtime's teardown inside the DLL.
    check(FreeLibrary(dll) != 0, "FreeLibrary");
    if (failures == 0) std::printf("loaded %s: identity and study function found\n", path);
    return failures == 0 ? 0 : 1;
}
