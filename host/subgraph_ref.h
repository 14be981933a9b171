// subgraph_ref.h: SubgraphRef, one subgraph of one study on one chart.
#pragma once

#include <cstdint>

struct SubgraphRef {
    int32_t chartNumber = 0;
    int32_t studyId = 0;
    int32_t subgraphIndex = 0;  // 0..59 as the study passes it; a config file may hold others
};
