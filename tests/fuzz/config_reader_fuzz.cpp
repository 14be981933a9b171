// config_reader_fuzz.cpp: any bytes as the config file of another instance of the study, read
// by this instance's export.
#include "fuzz_export.h"

#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHost fuzz;
    // Position 1: another instance of the study, known by its name; its file is the input.
    fuzz.host.addStudy(1, 2, false).name = "Export Tavimor";
    // Values on this chart and on chart 2, for records that name them; subgraph 1 has none.
    StandinStudy& values = fuzz.host.addStudy(1, 5, false);
    values.name = "Values";
    values.subgraphs = {{90, 95, 100}, {}, {-1.5f}};
    StandinStudy& remote = fuzz.host.addStudy(2, 7, false);
    remote.name = "Remote";
    remote.subgraphs = {{1, 2, 3, 4}};
    std::ofstream("export_tavimor__1_2_config.cfg", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz.exportAndCheck();
    return 0;
}
