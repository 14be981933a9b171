// bench_host.h: the benchmarks' stand-in host, in a directory of its own, and what they count.
#pragma once

#include "standin_host.h"
#include "study_inputs.h"
#include "test_files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

extern "C" void scsf_ExportTavimor(StudyInterface* record);

// Chart 1 (symbol XYZ, tickSize 0.25, valueFormat 2) with the plug-in instance 1 at position 0,
// declared, its menu item added, "Export File Name (Data directory)" notes.csv and "Charts with
// graph" 1; "Log to file" stays No. The directory comes first, so it goes only after the host.
struct BenchChart {
    TemporaryDirectory directory;
    StandinHost host;
    int32_t menuItemId = 0;

    BenchChart();
    StudyInput& input(int32_t index);
    StudyInterface& record();
    void addDrawing(int32_t kind, float price1, float price2, const char* text);
};

// The heap allocations (HeapAlloc and operator new) and file opens from its making to now.
struct CallCounts {
    uint64_t allocs;
    uint64_t opens;
    CallCounts();
    // Per-iteration counters of what the state's loop took.
    void report(benchmark::State& state) const;
};

// The highest heap bytes (both heaps) that fn had in use at once beyond what was in use before.
int64_t peakHeapBytesOf(const std::function<void()>& fn);

// The lines of the file (crlfLines); 0 when it cannot be read.
int64_t linesOf(const std::string& name);
// Marks the benchmark failed when what it measured was not what it meant to.
void expectOutcome(benchmark::State& state, bool met, const char* what);
