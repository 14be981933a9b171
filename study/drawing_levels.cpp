// drawing_levels.cpp: the drawing scan of one chart and the fill levels of a rectangle.
#include "drawing_levels.h"

#include "log_file.h"
#include "user_drawing.h"

#include <cmath>

namespace {

// Lines and rays: one level each, at price1 with the drawing's text and line colour.
void mergeLineLevels(int32_t chart, DrawingKind kind, const char* kindName, UserDrawing& drawing,
                     const SettingInputs& inputs, LevelStore& store, StudyInterface* record, HANDLE log) {
    for (int32_t i = 0; record->readUserDrawing(chart, kind, &drawing, i) != 0; ++i) {
        logLine(record, log, "%s drawn : %0.f color : %i text : %s", kindName, static_cast<double>(drawing.price1),
                drawing.lineColor, drawing.text.chars());
        updateLevels(store, drawing.price1, drawing.text, drawing.lineColor, inputs, record, log);
    }
}

// The fill levels low + step, + 2 steps, ... in float sums while below high. Besides reaching
// high, the fill ends when an edge or the step is no number it can walk with, when the sum
// stops growing (a step too small for prices of that size) and at the export's limit; each of
// these ends writes one log line that says where the fill stopped.
void mergeFillLevels(const UserDrawing& drawing, float low, float high, const SettingInputs& inputs, LevelStore& store,
                     FillLevelCount& fills, StudyInterface* record, HANDLE log) {
    const char* stop = nullptr;
    float p = low;
    if (!std::isfinite(low) || !std::isfinite(high))
        stop = "an edge is not finite";
    else if (!(record->tickSize > 0))
        stop = "tickSize is not above 0";
    while (stop == nullptr) {
        float next = p + record->tickSize;
        if (!(high > next)) return;  // reached high
        if (!(next > p)) {
            stop = "tickSize no longer moves the price";
            break;
        }
        if (fills.made == fills.limit) {
            fills.cut = true;
            logLine(record, log, "fill cut at %i levels for rect[%0.2f,%0.2f]", fills.limit,
                    static_cast<double>(drawing.price1), static_cast<double>(drawing.price2));
            return;
        }
        p = next;
        updateFillLevel(store, p, drawing.secondColor, inputs, record, log);
        ++fills.made;
    }
    logLine(record, log, "fill stopped at %0.2f for rect[%0.2f,%0.2f]: %s", static_cast<double>(p),
            static_cast<double>(drawing.price1), static_cast<double>(drawing.price2), stop);
}

void mergeRectangleLevels(int32_t chart, UserDrawing& drawing, const SettingInputs& inputs, LevelStore& store,
                          FillLevelCount& fills, StudyInterface* record, HANDLE log) {
    for (int32_t i = 0; record->readUserDrawing(chart, RectangleDrawing, &drawing, i) != 0; ++i) {
        logLine(record, log, "found rect[%0.2f,%0.2f] color[%i] text[%s]", static_cast<double>(drawing.price1),
                static_cast<double>(drawing.price2), drawing.secondColor, drawing.text.chars());
        bool firstIsHigh = drawing.price1 > drawing.price2;
        float high = firstIsHigh ? drawing.price1 : drawing.price2;
        float low = firstIsHigh ? drawing.price2 : drawing.price1;
        HostString highNote(drawing.text);
        highNote.append(inputs[inputHighSuffix].textValue());
        HostString lowNote(drawing.text);
        lowNote.append(inputs[inputLowSuffix].textValue());
        updateLevels(store, high, highNote, drawing.secondColor, inputs, record, log);
        updateLevels(store, low, lowNote, drawing.secondColor, inputs, record, log);
        if (inputs[inputFillSinglePrint].yesNoValue())
            mergeFillLevels(drawing, low, high, inputs, store, fills, record, log);
    }
}

}  // namespace

void scanChartDrawings(int32_t chart, const SettingInputs& inputs, LevelStore& store, FillLevelCount& fills,
                       StudyInterface* record, HANDLE log) {
    logLine(record, log, "processing graph for chart number %i", chart);
    UserDrawing drawing;
    if (inputs[inputImportLine].yesNoValue()) {
        mergeLineLevels(chart, HorizontalLineDrawing, "line", drawing, inputs, store, record, log);
        mergeLineLevels(chart, HorizontalRayDrawing, "line ray", drawing, inputs, store, record, log);
    }
    if (inputs[inputImportSinglePrint].yesNoValue())
        mergeRectangleLevels(chart, drawing, inputs, store, fills, record, log);
}
