// tavimor_host_main.cpp: tavimor-host, which loads the plug-in and plays a chart scenario through it.
#include "plugin_loader.h"
#include "scenario.h"
#include "standin_host.h"
#include "step_player.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const char usage[] = "usage: tavimor-host [--plugin PATH] [--dir DIR] [--state] SCENARIO.json";

// Exit statuses.
constexpr int ran = 0;
constexpr int noPlugin = 1;
constexpr int badScenario = 2;  // and a bad command line

struct Options {
    std::string plugin;
    std::string dir;
    bool state = false;
    std::string scenario;
};

bool parseOptions(int argc, char** argv, Options& options) {
    bool haveScenario = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (strcmp(arg, "--plugin") == 0 && i + 1 < argc) {
            options.plugin = argv[++i];
        } else if (strcmp(arg, "--dir") == 0 && i + 1 < argc) {
            options.dir = argv[++i];
        } else if (strcmp(arg, "--state") == 0) {
            options.state = true;
        } else if (arg[0] == '-' || haveScenario) {
            return false;
        } else {
            options.scenario = arg;
            haveScenario = true;
        }
    }
    return haveScenario;
}

void printLine(FILE* to, const std::string& line) {
    fputs(line.c_str(), to);
    fputc('\n', to);
}

// The plug-in writes its files into the current directory.
bool enterDirectory(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) return false;
    std::filesystem::current_path(dir, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes on both builds: lines end in LF, not CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    Options options;
    if (!parseOptions(argc, argv, options)) {
        printLine(stderr, usage);
        return badScenario;
    }

    LoadedPlugin plugin;  // declared before the host, so that it is unloaded after the host is gone
    std::string why;
    std::string pluginPath = options.plugin.empty() ? pluginBesideProgram() : options.plugin;
    if (!loadPlugin(pluginPath, plugin, why)) {
        printLine(stderr, "tavimor-host: " + why);
        return noPlugin;
    }

    Scenario scenario;
    ScenarioError error;
    if (!readScenarioFile(options.scenario, scenario, error)) {
        printLine(stderr, describeScenarioError(options.scenario, error));
        return badScenario;
    }
    if (!options.dir.empty() && !enterDirectory(options.dir)) {
        printLine(stderr, "tavimor-host: cannot make or enter the directory " + options.dir);
        return badScenario;
    }

    StandinHost host;
    host.studyFunction = plugin.studyFunction;
    // The defaults calls' lines are shown only once the scenario has passed its checks.
    if (!setUpScenario(host, scenario, error)) {
        printLine(stderr, describeScenarioError(options.scenario, error));
        return badScenario;
    }
    for (const std::string& message : host.messages) printLine(stdout, message);
    fflush(stdout);
    host.printMessages = true;

    std::vector<ScenarioError> problems;
    playSteps(host, scenario, problems);
    for (const ScenarioError& problem : problems)
        printLine(stderr, "tavimor-host: " + describeScenarioError(options.scenario, problem));
    if (options.state) fputs(host.state().c_str(), stdout);
    return ran;
}
