// study_input.h: StudyInput, one input of the study as the host keeps it, read by kind.
#pragma once

#include "host_string.h"
#include "subgraph_ref.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The kind codes. The study declares the first six; the others it meets only in what a host
// stores, and the accessors know them by how their value is stored.
enum InputKind : uint8_t {
    YesNoInput = 5,
    IntegerInput = 11,
    ColorInput = 14,
    StudySubgraphInput = 18,
    CustomListInput = 22,
    TextInput = 26,

    FloatInput = 2,
    DaysInput = 8,                // a double counted in days
    TimeOfDayInput = 9,           // a double counted in days, read for the seconds within the day
    DoubleInput = 10,             // a double that only yesNoValue reads
    SubgraphTailInput = 20,       // the second and third words of a SubgraphRef
    SubgraphHeadInput = 21,       // the first and second words of a SubgraphRef
    RoundedDoubleInput = 23,      // a double that the int readers round
    TimeOfDayWithWordInput = 25,  // as TimeOfDayInput, with an int32 in the third word
};

// Further codes whose value is one int32 in the first word; nothing more is known of them.
constexpr uint8_t otherInt32Kinds[] = {1, 3, 4, 6, 13, 15, 16, 17, 19, 24};
// Further codes whose value is a text, stored as a TextInput stores it.
constexpr uint8_t otherTextKinds[] = {27, 28};

// A set of kind codes, all below 32, as bits: membership is one test on the hot paths.
template <size_t N>
constexpr uint32_t kindBits(const uint8_t (&kinds)[N]) {
    uint32_t bits = 0;
    for (uint8_t k : kinds) bits |= 1u << k;
    return bits;
}
constexpr bool isKindAmong(uint8_t kind, uint32_t bits) { return kind < 32 && ((bits >> kind) & 1u) != 0; }

constexpr uint32_t int32KindBits =
    kindBits(otherInt32Kinds) | 1u << IntegerInput | 1u << ColorInput | 1u << CustomListInput;
constexpr uint32_t textKindBits = kindBits(otherTextKinds) | 1u << TextInput;

// The kinds whose value is one int32 in the first word (yes/no is read by rules of its own).
constexpr bool holdsInt32(uint8_t kind) { return isKindAmong(kind, int32KindBits); }

// The kinds whose value is ownsText and a text pointer.
constexpr bool holdsText(uint8_t kind) { return isKindAmong(kind, textKindBits); }

// The host owns every element, its name and its text, and keeps them across calls. The study
// writes name, kind, value and bounds in the defaults call and only reads on later calls. An
// input's text changes hands through setText alone: the study frees an old text only when
// `ownsText` is set and marks each text it allocates with `ownsText` 1; the host sets it only for
// process-heap buffers and frees such texts through HeapFree on the process heap.
struct StudyInput {
    HostString name;   // as the host shows it; assigned by the study in the defaults call
    uint8_t kind = 0;  // InputKind: how `value` is read
    // Three consecutive int32 words, read by kind: an int32 or float in the first word, a double
    // over the first two, a SubgraphRef over all three, or ownsText (a byte in the first word)
    // with the text pointer over the second and third.
    alignas(4) unsigned char value[12] = {};
    int32_t lowerBound = 0;  // written by the study for integer inputs
    int32_t upperBound = 0;
    int32_t setListOptionsArg = 0;  // the first argument of setListOptions
    // Host: sets a custom list's options from one text, "a;b;c"; the text is the study's and
    // is read only during the call. NULL when the host offers none.
    void (*setListOptions)(int32_t arg, const char* options) = nullptr;
    const char* selectedOption = nullptr;  // host-kept text of the chosen option; NULL reads ""

    StudyInput() = default;
    StudyInput(const StudyInput&) = delete;
    StudyInput& operator=(const StudyInput&) = delete;
    // The host releases an owned text with its element.
    ~StudyInput() { releaseText(); }

    // Words of the value, as stored.
    int32_t word(int i) const {
        int32_t w;
        memcpy(&w, value + 4 * i, 4);
        return w;
    }
    void setWord(int i, int32_t w) { memcpy(value + 4 * i, &w, 4); }
    float floatValue() const {
        float f;
        memcpy(&f, value, 4);
        return f;
    }
    double doubleValue() const {
        double d;
        memcpy(&d, value, 8);
        return d;
    }
    uint8_t ownsText() const { return value[0]; }
    char* text() const {
        char* t;
        memcpy(&t, value + 4, sizeof t);
        return t;
    }
    void setTextFields(uint8_t owns, char* t) {
        value[0] = owns;
        memcpy(value + 4, &t, sizeof t);
    }
    bool isTextKind() const { return holdsText(kind); }

    // Makes this a TextInput holding a process-heap copy of t; an empty or NULL t stores no text.
    StudyInput& setText(const char* t);
    // Writes a kind with an int32 value in the first word.
    void setIntValue(uint8_t k, int32_t v) {
        releaseText();
        memset(value, 0, sizeof value);
        kind = k;
        setWord(0, v);
    }
    void setSubgraphRef(const SubgraphRef& ref) {
        releaseText();
        memset(value, 0, sizeof value);
        kind = StudySubgraphInput;
        setWord(0, ref.chartNumber);
        setWord(1, ref.studyId);
        setWord(2, ref.subgraphIndex);
    }

    bool yesNoValue() const;
    int32_t intValue() const;
    int32_t colorValue() const;
    // The text, or the literal "Unset"; never released by the reader.
    const char* textValue() const;
    // The reference, its subgraphIndex limited to 59 (a negative index reads as 59).
    SubgraphRef subgraphRefValue() const;
    bool isSubgraphRefSet() const;

private:
    void releaseText();
};

// The host's x86-64 layout: the build stops when it drifts.
static_assert(std::is_standard_layout_v<StudyInput>);
static_assert(offsetof(StudyInput, name) == 0);
static_assert(offsetof(StudyInput, kind) == 24);
static_assert(offsetof(StudyInput, value) == 28);
static_assert(offsetof(StudyInput, lowerBound) == 40);
static_assert(offsetof(StudyInput, upperBound) == 44);
static_assert(offsetof(StudyInput, setListOptionsArg) == 48);
static_assert(offsetof(StudyInput, setListOptions) == 56);
static_assert(offsetof(StudyInput, selectedOption) == 64);
static_assert(sizeof(StudyInput) == 72);
