// drawing_levels.cpp: the drawing scan of one chart and the fill levels of a rectangle.
#include "drawing_levels.h"

#include "log_file.h"
#include "user_drawing.h"

#include <cmath>

int32_t fillLevelLimit = 1000000;

namespace {

// Lines and rays: one level each, at price1 with the drawing's text and line colour. No merge
// changes the fill text, so one copy serves the whole scan.
void mergeLineLevels(int32_t chart, DrawingKind kind, const char* kindName, UserDrawing& drawing,
                     const SettingInputs& inputs, LevelStore& store, StudyInterface* record, HANDLE log) {
    HostString fillText(inputs[inputFillText].textValue());
    for (int32_t i = 0; record->readUserDrawing(chart, kind, &drawing, i) != 0; ++i) {
        logLine(record, log, "%s drawn : %0.f color : %i text : %s", kindName, static_cast<double>(drawing.price1),
                drawing.lineColor, drawing.text.chars());
        updateLevels(store, drawing.price1, drawing.text, drawing.lineColor, fillText, record, log);
    }
}

// The fill levels low + step, + 2 steps, ... in float sums while below high. The loop also ends
// when the step or an edge is no finite number, when the sum stops growing (a step too small
// for prices of that size), and at fillLevelLimit levels.
void mergeFillLevels(const UserDrawing& drawing, float low, float high, const HostString& fillText, LevelStore& store,
                     StudyInterface* record, HANDLE log) {
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    int32_t count = 0;
    for (float p = low;;) {
        float next = p + record->tickSize;
        if (!(next > p) || !(high > next)) return;
        if (count == fillLevelLimit) {
            logLine(record, log, "fill cut at %i levels for rect[%0.2f,%0.2f]", count,
                    static_cast<double>(drawing.price1), static_cast<double>(drawing.price2));
            return;
        }
        p = next;
        updateLevels(store, p, fillText, drawing.secondColor, fillText, record, log);
        ++count;
    }
}

void mergeRectangleLevels(int32_t chart, UserDrawing& drawing, const SettingInputs& inputs, LevelStore& store,
                          StudyInterface* record, HANDLE log) {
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
        HostString fillText(inputs[inputFillText].textValue());
        updateLevels(store, high, highNote, drawing.secondColor, fillText, record, log);
        updateLevels(store, low, lowNote, drawing.secondColor, fillText, record, log);
        if (inputs[inputFillSinglePrint].yesNoValue())
            mergeFillLevels(drawing, low, high, fillText, store, record, log);
    }
}

}  // namespace

void scanChartDrawings(int32_t chart, const SettingInputs& inputs, LevelStore& store, StudyInterface* record,
                       HANDLE log) {
    logLine(record, log, "processing graph for chart number %i", chart);
    UserDrawing drawing;
    if (inputs[inputImportLine].yesNoValue()) {
        mergeLineLevels(chart, HorizontalLineDrawing, "line", drawing, inputs, store, record, log);
        mergeLineLevels(chart, HorizontalRayDrawing, "line ray", drawing, inputs, store, record, log);
    }
    if (inputs[inputImportSinglePrint].yesNoValue()) mergeRectangleLevels(chart, drawing, inputs, store, record, log);
}
