// chart_list_fuzz.cpp: any text in "Charts with graph": the export scans exactly the charts the
// text lists, in its order and as often as it lists them, and leaves the text whole.
#include "fuzz_export.h"

#include "log_file.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// The numbers between the commas, read as atoi reads a number, a number beyond int32 giving its
// nearest end; empty pieces give none.
std::vector<int32_t> listedCharts(const std::string& text) {
    std::vector<int32_t> charts;
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string piece = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (piece.empty()) continue;
        size_t i = 0;
        while (i < piece.size() && (piece[i] == ' ' || (piece[i] >= '\t' && piece[i] <= '\r'))) ++i;
        bool negative = i < piece.size() && piece[i] == '-';
        if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) ++i;
        int64_t n = 0;
        for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
            n = std::min<int64_t>(n * 10 + (piece[i] - '0'), int64_t(INT32_MAX) + 1);
        n = negative ? -n : std::min<int64_t>(n, INT32_MAX);
        charts.push_back(static_cast<int32_t>(n));
    }
    return charts;
}

// The chart numbers of the log's "processing graph" lines, in their order.
std::vector<int32_t> scannedCharts() {
    std::ifstream in(logFileName, std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string opening = "processing graph for chart number ";
    std::vector<int32_t> charts;
    for (size_t at = 0; (at = log.find(opening, at)) != std::string::npos; at += opening.size())
        charts.push_back(static_cast<int32_t>(std::stoll(log.substr(at + opening.size(), 12))));
    return charts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    FuzzHost fuzz;
    // One line on each of charts 1 to 3, each at its own price with its own note.
    const std::map<int32_t, std::string> notes = {{1, "A"}, {2, "B"}, {3, "C"}};
    for (const auto& [chart, note] : notes) {
        if (fuzz.host.chart(chart) == nullptr) fuzz.host.addChart(chart);
        fuzz.host.chart(chart)->drawings.push_back({HorizontalLineDrawing, float(chart), float(chart), chart, note});
    }
    fuzz.setText(inputChartsWithGraph, text);
    std::vector<CsvRecord> rows = fuzz.exportAndCheck();

    std::vector<int32_t> listed = listedCharts(text);
    if (scannedCharts() != listed) fuzzFault("the charts scanned are not the charts listed");
    if (fuzz.input(inputChartsWithGraph).textValue() != text) fuzzFault("the export changed the input's text");
    // A chart listed n times gives its note n times, joined.
    std::map<std::string, std::string> expected;
    for (int32_t chart : listed) {
        auto note = notes.find(chart);
        if (note == notes.end()) continue;
        std::string& joined = expected[std::to_string(chart) + ".00"];
        joined += (joined.empty() ? "" : "/") + note->second;
    }
    if (rows.size() != expected.size()) fuzzFault("a listed chart's level is missing");
    for (const CsvRecord& row : rows)
        if (expected[row[1]] != row[2]) fuzzFault("a chart's note is not its line's, once per listing");
    return 0;
}
