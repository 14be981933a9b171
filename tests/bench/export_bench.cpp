// export_bench.cpp: exports of many levels, in rising and in shuffled price order, many notes
// joined at one price, another instance's config file read, and the floor that writing rows sets.
#include "bench_host.h"

#include "bench_allocator.h"
#include "platform.h"
#include "platform_counters.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float firstPrice = 1000.0f;
constexpr float step = 0.25f;  // the chart's tickSize: every price below 2^22 steps is exact

float priceAt(int64_t i) { return firstPrice + step * static_cast<float>(i); }

// Runs the menu export once per iteration and reports the levels merged per second, the heap
// allocations per level and the peak heap bytes per level above what the host held before. The
// bytes come from one export before the timed ones, so that the timed ones do not pay for
// tracking them. The notes file must hold the header and `rows` rows.
void runExports(benchmark::State& state, BenchChart& chart, int64_t levels, int64_t rows) {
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
    expectOutcome(state, linesOf("notes.csv") == rows + 1, "the notes file lacks rows");
    expectOutcome(state, chart.host.messages.back() == "export:out - data refresh complete",
                  "the export did not end complete");
}

// N horizontal lines at distinct prices in rising order, each with a text.
void BM_Export(benchmark::State& state) {
    BenchChart chart;
    for (int64_t i = 0; i < state.range(0); ++i) chart.addDrawing(HorizontalLineDrawing, priceAt(i), 0, "L");
    runExports(state, chart, state.range(0), state.range(0));
}
BENCHMARK(BM_Export)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same N lines in a shuffled order, as a trader draws them: the store meets its keys in no
// price order. The seed is fixed, so every run shuffles alike. At a power of two and one the
// key index and the colours have just doubled: the most heap per level.
void BM_ExportShuffled(benchmark::State& state) {
    BenchChart chart;
    std::vector<int64_t> order(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int64_t>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(14));
    for (int64_t i : order) chart.addDrawing(HorizontalLineDrawing, priceAt(i), 0, "L");
    runExports(state, chart, state.range(0), state.range(0));
}
BENCHMARK(BM_ExportShuffled)
    ->Arg(1000)
    ->Arg(1025)
    ->Arg(16385)
    ->Arg(100000)
    ->Arg(131073)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// N lines at one price: one row whose note is N texts joined.
void BM_Joins(benchmark::State& state) {
    BenchChart chart;
    for (int64_t i = 0; i < state.range(0); ++i) chart.addDrawing(HorizontalLineDrawing, firstPrice, 0, "L");
    runExports(state, chart, state.range(0), 1);
}
BENCHMARK(BM_Joins)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One rectangle whose fill levels lie one tick apart: N of them between its low and high edges.
void BM_ExportFill(benchmark::State& state) {
    BenchChart chart;
    chart.addDrawing(RectangleDrawing, priceAt(state.range(0) + 1), firstPrice, "R");
    runExports(state, chart, state.range(0) + 2, state.range(0) + 2);
}
BENCHMARK(BM_ExportFill)->Arg(100000)->Unit(benchmark::kMillisecond);

// The master reads the config file of another instance at position 1, holding the 28 records
// that writeConfig writes at most, each priced by its own subgraph at its own price.
void BM_ConfigRead(benchmark::State& state) {
    BenchChart chart;
    chart.host.addStudy(1, 2, false).name = "Export Tavimor";
    StandinStudy& values = chart.host.addStudy(1, 5, false);
    values.name = "Values";
    std::string file;
    for (int32_t k = 0; k < levelSlotLimit - 1; ++k) {
        values.subgraphs.push_back({priceAt(k), priceAt(k)});
        file += "Level " + std::to_string(k) + "\r\n16711935\r\n1,5," + std::to_string(k) + "\r\n";
    }
    writeFile("export_tavimor__1_2_config.cfg", file);
    runExports(state, chart, levelSlotLimit - 1, levelSlotLimit - 1);
}
BENCHMARK(BM_ConfigRead)->Unit(benchmark::kMicrosecond);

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
            HostString key = record.formatPrice(static_cast<double>(priceAt(i)), 2);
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
    expectOutcome(state, linesOf("floor.csv") == state.range(0), "the floor file lacks rows");
}
BENCHMARK(BM_WriteFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
