// bench_host.cpp: the benchmarks' host, directory and counters.
#include "bench_host.h"

#include "bench_allocator.h"
#include "crlf_lines.h"
#include "platform_counters.h"

#include <string>

// The order matters: the instance is declared before its inputs get their texts, and the call at
// index 0 comes before the read of menuItemId, because that call is what adds the menu item.
BenchChart::BenchChart() {
    host.studyFunction = &scsf_ExportTavimor;
    host.addChart(1).symbol = "XYZ";
    host.addStudy(1, 1, true);
    host.declareInstances();
    host.setText(input(inputExportFileName), std::string("notes.csv"));
    host.setText(input(inputChartsWithGraph), std::string("1"));
    CallOptions first;
    first.currentIndex = 0;
    host.call(1, 1, first);
    menuItemId = host.persistent(1, 1, menuItemIdKey);
}

StudyInput& BenchChart::input(int32_t index) { return *host.input(1, 1, index); }

StudyInterface& BenchChart::record() { return host.instanceOf(1, 1)->record; }

void BenchChart::addDrawing(int32_t kind, float price1, float price2, const char* text) {
    StandinDrawing drawing;
    drawing.kind = kind;
    drawing.price1 = price1;
    drawing.price2 = price2;
    // Red sits in the low byte, so this is the #ff0000 that BM_WriteFloor prints in its rows.
    drawing.color = 0x0000ff;
    drawing.text = text;
    host.chart(1)->drawings.push_back(drawing);
}

CallCounts::CallCounts() : allocs(platformCounters().heapAllocs + newCalls()), opens(platformCounters().fileOpens) {}

void CallCounts::report(benchmark::State& state) const {
    // A second snapshot, so report belongs right after the timed loop; kAvgIterations then divides
    // each difference by the iterations run.
    CallCounts now;
    state.counters["heap_allocs_per_call"] =
        benchmark::Counter(static_cast<double>(now.allocs - allocs), benchmark::Counter::kAvgIterations);
    state.counters["file_opens_per_call"] =
        benchmark::Counter(static_cast<double>(now.opens - opens), benchmark::Counter::kAvgIterations);
}

int64_t peakHeapBytesOf(const std::function<void()>& fn) {
    PlatformCounters& counters = platformCounters();
    // Starting from zero leaves out what the chart already holds, such as its drawings.
    counters.heapBytes = counters.peakHeapBytes = 0;
    counters.tracksHeapBytes = true;
    fn();
    counters.tracksHeapBytes = false;
    return counters.peakHeapBytes;
}

// An unreadable file counts as empty text, so a caller expecting rows fails its check.
int64_t linesOf(const std::string& name) { return static_cast<int64_t>(crlfLines(readFile(name).value_or("")).size()); }

void expectOutcome(benchmark::State& state, bool met, const char* what) {
    // This does not leave the caller: later checks still run.
    if (!met) state.SkipWithError(what);
}
