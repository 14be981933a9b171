// export_bench.cpp: exports of many levels, and the floor that writing their rows sets.
#include "bench_host.h"

#include "bench_allocator.h"
#include "platform.h"
#include "platform_counters.h"

#include <cstdio>
#include <string>

namespace {

constexpr float firstPrice = 1000.0f;
constexpr float step = 0.25f;  // the chart's tickSize: every price below 2^22 steps is exact

// Runs the menu export once per iteration and reports the levels per second, the heap
// allocations per level and the peak heap bytes per level above what the host held before. The
// bytes come from one export before the timed ones, so that the timed ones do not pay for
// tracking them.
void runExports(benchmark::State& state, BenchChart& chart, int64_t levels) {
    CallOptions menu;
    menu.chosenMenuItemId = chart.menuItemId;
    int64_t peak = peakHeapBytesOf([&] { chart.host.call(1, 1, menu); });
    uint64_t allocs = platformCounters().heapAllocs + newCalls();
    for (auto _ : state) chart.host.call(1, 1, menu);
    double perLevel = static_cast<double>(levels);
    state.counters["heap_allocs_per_level"] =
        benchmark::Counter(static_cast<double>(platformCounters().heapAllocs + newCalls() - allocs) / perLevel,
                           benchmark::Counter::kAvgIterations);
    state.counters["peak_heap_bytes_per_level"] = static_cast<double>(peak) / perLevel;
    state.SetItemsProcessed(state.iterations() * levels);
    expectOutcome(state, crlfLinesOf("notes.csv") == levels + 1, "the notes file lacks rows");
}

// N horizontal lines at distinct prices, each with a text.
void BM_Export(benchmark::State& state) {
    BenchChart chart;
    for (int64_t i = 0; i < state.range(0); ++i)
        chart.addDrawing(HorizontalLineDrawing, firstPrice + step * static_cast<float>(i), 0, "L");
    runExports(state, chart, state.range(0));
}
BENCHMARK(BM_Export)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One rectangle whose fill levels lie one tick apart: N of them between its low and high edges.
void BM_ExportFill(benchmark::State& state) {
    BenchChart chart;
    float high = firstPrice + step * static_cast<float>(state.range(0) + 1);
    chart.addDrawing(RectangleDrawing, high, firstPrice, "R");
    runExports(state, chart, state.range(0) + 2);
}
BENCHMARK(BM_ExportFill)->Arg(100000)->Unit(benchmark::kMillisecond);

// What no export of N rows can go below: the host's formatPrice for each price, the row printed
// with snprintf, and one write per row to a file in the same folder.
void BM_WriteFloor(benchmark::State& state) {
    BenchChart chart;
    StudyInterface& record = chart.record();
    char row[256];
    for (auto _ : state) {
        HANDLE file =
            CreateFileA("floor.csv", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        for (int64_t i = 0; i < state.range(0); ++i) {
            HostString key = record.formatPrice(static_cast<double>(firstPrice + step * static_cast<float>(i)), 2);
            int n = snprintf(
                row, sizeof row,
                "\"%s\",\"%s\",\"%s\",\"#%02x%02x%02x\",\"#%02x%02x%02x\",\"%s\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n",
                "XYZ", key.chars(), "L", 0xff, 0xff, 0xff, 0xff, 0, 0, "left");
            DWORD written = 0;
            WriteFile(file, row, static_cast<DWORD>(n), &written, nullptr);
        }
        CloseHandle(file);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    expectOutcome(state, crlfLinesOf("floor.csv") == state.range(0), "the floor file lacks rows");
}
BENCHMARK(BM_WriteFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
