// call_bench.cpp: the calls the host makes most: the plain call, the call at index 0 and the full
// recalculation.
#include "bench_host.h"

#include <string>

namespace {

// Times the same call over and over and reports its heap allocations and file opens per call.
void timeRepeatedCall(benchmark::State& state, BenchChart& chart, const CallOptions& options) {
    CallCounts counts;
    for (auto _ : state) chart.host.call(1, 1, options);
    counts.report(state);
    state.SetItemsProcessed(state.iterations());
}

// The schedule check alone, and not due: every call at the same time of day finds 0 seconds
// since the first one.
void BM_PlainCall(benchmark::State& state) {
    BenchChart chart;
    chart.host.call(1, 1, CallOptions());
    size_t messages = chart.host.messages.size();
    timeRepeatedCall(state, chart, CallOptions());
    expectOutcome(state, chart.host.messages.size() == messages, "a plain call exported");
}
BENCHMARK(BM_PlainCall);

// Nine other studies after the instance: the menu step scans all ten names and finds the item
// already held.
void BM_CurrentIndexZeroCall(benchmark::State& state) {
    BenchChart chart;
    for (int32_t id = 2; id <= 10; ++id) chart.host.addStudy(1, id, false).name = "Study " + std::to_string(id);
    CallOptions options;
    options.currentIndex = 0;
    chart.host.call(1, 1, options);
    size_t messages = chart.host.messages.size();
    timeRepeatedCall(state, chart, options);
    expectOutcome(state, chart.host.messages.size() == messages, "a call at index 0 logged to the host");
}
BENCHMARK(BM_CurrentIndexZeroCall);

// All 28 level slots set, so the config file is rewritten with its 84 lines on every call.
void BM_RecalcCall(benchmark::State& state) {
    BenchChart chart;
    for (int32_t k = 1; k < levelSlotLimit; ++k)
        chart.host.setSubgraphRef(chart.input(levelInputBase + 3 * k + 2), 1, 2, k);
    CallOptions options;
    options.updateStartIndex = 0;
    chart.host.call(1, 1, options);
    timeRepeatedCall(state, chart, options);
    expectOutcome(state, linesOf("export_tavimor__1_1_config.cfg") == 3 * (levelSlotLimit - 1),
                  "the config file lacks lines");
}
BENCHMARK(BM_RecalcCall);

}  // namespace
