// study_interface.h: StudyInterface, the host's record passed to the study function on every
// call, with the host callbacks, the subgraph values and the persistent-integer keys.
//
// The host owns the record and everything reached from it. The study uses it only during the
// call it was passed to and keeps no pointer into it, its arrays or a persistent integer beyond
// that call. Every callback runs synchronously on the calling thread, may be called at any point
// of a call, is never NULL, and is not given the record: the host knows which instance calls.
#pragma once

#include "host_array.h"
#include "host_string.h"
#include "study_input.h"
#include "subgraph_ref.h"
#include "user_drawing.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The float values of one subgraph, filled by fetchSubgraphValues; `size` below 1 means none.
using SubgraphValues = HostArray<float>;
// The study's inputs; element i is input i in the order the study declares them.
using InputArray = HostArray<StudyInput>;

// The host's x86-64 layout of both arrays: the build stops when it drifts.
static_assert(std::is_standard_layout_v<InputArray> && std::is_standard_layout_v<SubgraphValues>);
static_assert(offsetof(InputArray, elements) == 0 && offsetof(SubgraphValues, elements) == 0);
static_assert(offsetof(InputArray, size) == 8 && offsetof(SubgraphValues, size) == 8);
static_assert(offsetof(InputArray, fetch) == 16 && offsetof(SubgraphValues, fetch) == 16);
static_assert(offsetof(InputArray, fetchArg) == 24 && offsetof(SubgraphValues, fetchArg) == 24);
static_assert(offsetof(InputArray, count) == 28 && offsetof(SubgraphValues, count) == 28);
static_assert(offsetof(InputArray, defaultElement) == 32 && offsetof(SubgraphValues, defaultElement) == 32);
static_assert(sizeof(InputArray) == 104 && sizeof(SubgraphValues) == 40);

// Keys of the two integers the host keeps per study instance, 0 until first written.
enum PersistentKey : int32_t {
    menuItemIdKey = 1,           // the instance's chart menu item; below 1: none held
    lastScheduledExportKey = 2,  // seconds since midnight of the last scheduled export; 0: none
};

struct StudyInterface {
    int32_t updateStartIndex = 0;  // 0 on a full recalculation of the chart
    int32_t initSetting1 = 0;      // host setting; the study writes 0 in the defaults call
    int32_t chartNumber = 0;       // the chart the study runs on
    // A line for the host's message log; the text is the study's, read during the call. The
    // study passes flag 0. Result ignored.
    int32_t (*logMessage)(const char* text, int32_t flag) = nullptr;
    int32_t isLastCall = 0;         // non-zero on the host's last call of this instance
    int32_t isDefaultsCall = 0;     // non-zero on the call in which the study declares itself
    int32_t scheduledTaskFlag = 0;  // host flag; the study writes 0 and 1 around its schedule check
    // The name of the study at a position of this instance's chart, counted from 0; NULL or ""
    // past the last one. The text stays the host's: the study copies it and never frees it.
    const char* (*studyNameAt)(int32_t position) = nullptr;
    HostString studyDisplayName;        // assigned by the study in the defaults call; freed by the host
    InputArray inputs;                  // the study's inputs, kept by the host across calls
    const char* chartSymbol = nullptr;  // the host's text; NULL reads as ""
    HostString studyDescription;        // assigned by the study in the defaults call; freed by the host
    int32_t initSetting2 = 0;           // host setting; the study writes 0 in the defaults call
    int32_t currentIndex = 0;           // the host's current element index on this chart
    // Fills the record with the index-th drawing of that kind on that chart and answers non-zero;
    // 0 when there is none. Texts the host writes into the record are its process-heap copies.
    int32_t (*readUserDrawing)(int32_t chart, int32_t kind, UserDrawing* drawing, int32_t index) = nullptr;
    float tickSize = 0;       // the chart's price step
    int32_t valueFormat = 0;  // the host's price format code, passed to formatPrice
    // The price as display text. The host builds the result in storage the study provides; the
    // study destroys it, freeing an owned buffer on the process heap.
    HostString (*formatPrice)(double value, int32_t format) = nullptr;
    // The name of a study by chart and ID; "" when none. Returned like formatPrice's result.
    HostString (*studyNameById)(int32_t chart, int32_t studyId) = nullptr;
    int32_t studyId = 0;  // this instance's ID on its chart
    // Fills the values of the referenced subgraph; size below 1 when it has none. Both records
    // are the study's and are used only during the call. Result ignored.
    int32_t (*fetchSubgraphValues)(SubgraphRef* ref, SubgraphValues* values) = nullptr;
    // The ID of the study at a position of a chart.
    int32_t (*studyIdAt)(int32_t chart, int32_t position) = nullptr;
    // Adds a chart menu item with the text (the study's, read during the call); its ID, negative
    // on failure.
    int32_t (*addMenuItem)(int32_t chart, const char* text) = nullptr;
    // Removes a chart menu item; any ID may come, 0 and negative ones included. Result ignored.
    int32_t (*removeMenuItem)(int32_t chart, int32_t id) = nullptr;
    int32_t chosenMenuItemId = 0;   // the menu item the trader chose for this call; 0 when none
    uint8_t menuItemFlag = 0;       // host flag; the study writes 1 right before each addMenuItem
    int64_t currentTimeMicros = 0;  // the current date and time in microseconds
    // The host's integer for this instance under the key, valid for the rest of the call.
    int32_t* (*persistentInt)(int32_t key) = nullptr;
};

// The host's x86-64 layout: the build stops when it drifts.
static_assert(std::is_standard_layout_v<StudyInterface>);
static_assert(offsetof(StudyInterface, updateStartIndex) == 0);
static_assert(offsetof(StudyInterface, initSetting1) == 4);
static_assert(offsetof(StudyInterface, chartNumber) == 8);
static_assert(offsetof(StudyInterface, logMessage) == 16);
static_assert(offsetof(StudyInterface, isLastCall) == 24);
static_assert(offsetof(StudyInterface, isDefaultsCall) == 28);
static_assert(offsetof(StudyInterface, scheduledTaskFlag) == 32);
static_assert(offsetof(StudyInterface, studyNameAt) == 40);
static_assert(offsetof(StudyInterface, studyDisplayName) == 48);
static_assert(offsetof(StudyInterface, inputs) == 72);
static_assert(offsetof(StudyInterface, chartSymbol) == 176);
static_assert(offsetof(StudyInterface, studyDescription) == 184);
static_assert(offsetof(StudyInterface, initSetting2) == 208);
static_assert(offsetof(StudyInterface, currentIndex) == 212);
static_assert(offsetof(StudyInterface, readUserDrawing) == 216);
static_assert(offsetof(StudyInterface, tickSize) == 224);
static_assert(offsetof(StudyInterface, valueFormat) == 228);
static_assert(offsetof(StudyInterface, formatPrice) == 232);
static_assert(offsetof(StudyInterface, studyNameById) == 240);
static_assert(offsetof(StudyInterface, studyId) == 248);
static_assert(offsetof(StudyInterface, fetchSubgraphValues) == 256);
static_assert(offsetof(StudyInterface, studyIdAt) == 264);
static_assert(offsetof(StudyInterface, addMenuItem) == 272);
static_assert(offsetof(StudyInterface, removeMenuItem) == 280);
static_assert(offsetof(StudyInterface, chosenMenuItemId) == 288);
static_assert(offsetof(StudyInterface, menuItemFlag) == 292);
static_assert(offsetof(StudyInterface, currentTimeMicros) == 296);
static_assert(offsetof(StudyInterface, persistentInt) == 304);
static_assert(sizeof(StudyInterface) == 312);
