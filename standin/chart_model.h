// chart_model.h: the stand-in host's model of charts, their studies, values and drawings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct StandinDrawing {
    int32_t kind = 3;  // DrawingKind: 3 line, 40 ray, 26 rectangle
    float price1 = 0;
    float price2 = 0;                                   // equal to price1 for lines and rays
    int32_t color = 0;                                  // lineColor, and secondColor without one
    std::optional<std::string> text;                    // no value: the host writes no text
    std::optional<int32_t> secondColor = std::nullopt;  // no value: color
};

struct PluginInstance;

struct StandinStudy {
    int32_t id = 0;
    std::optional<std::string> name;  // for a plug-in instance: absent means its display name
    bool plugin = false;
    int32_t inputCount = 128;  // input elements the host gives a plug-in instance
    std::vector<std::vector<float>> subgraphs;
    PluginInstance* instance = nullptr;  // the host's state of a plug-in instance
};

struct StandinChart {
    int32_t number = 0;
    std::optional<std::string> symbol;  // no value: chartSymbol is NULL
    float tickSize = 0.25f;
    int32_t valueFormat = 2;
    std::vector<StandinStudy> studies;  // in chart-position order
    std::vector<StandinDrawing> drawings;
};
