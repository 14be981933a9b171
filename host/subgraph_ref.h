// subgraph_ref.h: SubgraphRef, one subgraph of one study on one chart.
#pragma once

#include <cstddef>
#include <cstdint>

struct SubgraphRef {
    int32_t chartNumber = 0;
    int32_t studyId = 0;
    int32_t subgraphIndex = 0;  // 0..59 as the study passes it; a config file may hold others
};

// The host's x86-64 layout: the build stops when it drifts.
static_assert(offsetof(SubgraphRef, chartNumber) == 0);
static_assert(offsetof(SubgraphRef, studyId) == 4);
static_assert(offsetof(SubgraphRef, subgraphIndex) == 8);
static_assert(sizeof(SubgraphRef) == 12);
