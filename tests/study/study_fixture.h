// study_fixture.h: the study driven in-process by the stand-in host, in an empty directory of its
// own, with small helpers for inputs, persistent ints, files and host lines.
#pragma once

#include "standin_host.h"
#include "study_function.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int64_t microsAt(int hours, int minutes, int seconds) {
    return ((hours * 60LL + minutes) * 60 + seconds) * 1000000LL;
}

struct StudyTest : ::testing::Test {
    TemporaryDirectory scratch;  // first in, last out: the host releases its files before
    StandinHost host;

    StudyTest() { host.studyFunction = &scsf_ExportTavimor; }

    // Plug-in instances of the given IDs on the chart, in position order, after its studies so far.
    void addInstances(int32_t chart, std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) host.addStudy(chart, id, true);
        host.declareInstances();
    }

    StudyInput& input(const char* name, int32_t chart = 1, int32_t id = 1) {
        StudyInput* in = host.input(chart, id, name);
        if (in == nullptr) throw std::runtime_error(std::string("no input named ") + name);
        return *in;
    }

    StudyInterface& record(int32_t chart = 1, int32_t id = 1) {
        PluginInstance* instance = host.instanceOf(chart, id);
        if (instance == nullptr) throw std::runtime_error("no such instance");
        return instance->record;
    }

    int32_t persistent(int32_t key, int32_t chart = 1, int32_t id = 1) { return host.persistent(chart, id, key); }
    void setPersistent(int32_t key, int32_t value, int32_t chart = 1, int32_t id = 1) {
        host.instanceOf(chart, id)->persistent[key] = value;
    }

    void call(CallOptions options = {}, int32_t chart = 1, int32_t id = 1) { host.call(chart, id, options); }
    static CallOptions atIndexZero() {
        CallOptions o;
        o.currentIndex = 0;
        return o;
    }
    static CallOptions fullRecalculation() {
        CallOptions o;
        o.updateStartIndex = 0;
        return o;
    }
    static CallOptions lastCall() {
        CallOptions o;
        o.lastCall = true;
        return o;
    }
    static CallOptions choosing(int32_t menuItemId) {
        CallOptions o;
        o.chosenMenuItemId = menuItemId;
        return o;
    }

    // The host lines since the last take, and forgets them.
    std::vector<std::string> takeMessages() {
        std::vector<std::string> taken;
        taken.swap(host.messages);
        return taken;
    }
    // Exports run so far: each one opens with this host line.
    int exportsRun() const {
        const std::string opening = "export:in master study for global config is ID:";
        int n = 0;
        for (const std::string& m : host.messages)
            if (m.compare(0, opening.size(), opening) == 0) ++n;
        return n;
    }
};
