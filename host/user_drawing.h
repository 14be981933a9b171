// user_drawing.h: UserDrawing, the host's record of one drawing on a chart, and DrawingKind.
#pragma once

#include "dll_version.h"
#include "host_string.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// What a new record holds as its prices until the host writes them: the smallest positive normal
// float (bit pattern 0x00800000).
constexpr float smallestNormalFloat = std::numeric_limits<float>::min();

enum DrawingKind : int32_t {
    HorizontalLineDrawing = 3,
    RectangleDrawing = 26,
    HorizontalRayDrawing = 40,
};

// The study constructs one record per chart scan and passes it to every readUserDrawing call of
// that chart; the host overwrites the fields it fills. The host may replace the texts between
// calls (freeing what it wrote before); the study frees what the texts own only when it destroys
// the record, auxText2 first, then auxText1, then text.
struct UserDrawing {
    int32_t hostHeader = 1000;                                // host field: set to 1000 on construction
    float price1 = smallestNormalFloat;                       // a line's or ray's price; one edge of a rectangle
    float price2 = smallestNormalFloat;                       // the other edge of a rectangle
    int32_t lineColor = static_cast<int32_t>(0xff000000u);    // 0x00BBGGRR of a line or ray
    HostString text;                                          // the drawing's text; NULL data reads as ""
    int32_t hostStyle = 3;                                    // host field: set to 3 on construction
    int32_t dllVersion = dllVersionNumber;                    // the number scdll_DLLVersion answers
    HostString auxText1;                                      // host text; the study only destroys it
    int32_t secondColor = static_cast<int32_t>(0xff000000u);  // 0x00BBGGRR of a rectangle
    HostString auxText2;                                      // host text; the study only destroys it

    UserDrawing() = default;
    UserDrawing(const UserDrawing&) = delete;
    UserDrawing& operator=(const UserDrawing&) = delete;
    // Members are destroyed in reverse order: auxText2, auxText1, then text.
    ~UserDrawing() = default;
};

// The host's x86-64 layout, 1000 in the first field and 3 in the one just before dllVersion: the
// build stops when it drifts.
static_assert(std::is_standard_layout_v<UserDrawing>);
static_assert(offsetof(UserDrawing, hostHeader) == 0);
static_assert(offsetof(UserDrawing, price1) == 4);
static_assert(offsetof(UserDrawing, price2) == 8);
static_assert(offsetof(UserDrawing, lineColor) == 12);
static_assert(offsetof(UserDrawing, text) == 16);
static_assert(offsetof(UserDrawing, hostStyle) == 40);
static_assert(offsetof(UserDrawing, dllVersion) == 44);
static_assert(offsetof(UserDrawing, auxText1) == 48);
static_assert(offsetof(UserDrawing, secondColor) == 72);
static_assert(offsetof(UserDrawing, auxText2) == 80);
static_assert(sizeof(UserDrawing) == 104);
