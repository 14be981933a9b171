// study_input.cpp: setText and the value accessors, which accept every kind by fixed rules.
#include "study_input.h"

#include "platform.h"
#include "time_units.h"

#include <cmath>
#include <cstring>

namespace {

// Reads one stored input value as whatever type the caller asks for. storageOf turns the kind code
// into a storage layout, and the accessors switch on that layout, converting through the rounding
// and day helpers. Yes/no inputs have no layout of their own, so accessors that treat them
// specially test the kind itself. A layout that an accessor has no rule for yields false, zero or
// "Unset" instead of an error.
enum class Storage { None, Int, Float, Days, TimeOfDay, TimeOfDayWithWord, Double, RefTail, RefHead, Ref, Text };

Storage storageOf(uint8_t kind) {
    if (holdsInt32(kind)) return Storage::Int;
    if (holdsText(kind)) return Storage::Text;
    switch (kind) {
    case FloatInput: return Storage::Float;
    case DaysInput: return Storage::Days;
    case TimeOfDayInput: return Storage::TimeOfDay;
    case TimeOfDayWithWordInput: return Storage::TimeOfDayWithWord;
    case DoubleInput:
    case RoundedDoubleInput: return Storage::Double;
    case StudySubgraphInput: return Storage::Ref;
    case SubgraphTailInput: return Storage::RefTail;
    case SubgraphHeadInput: return Storage::RefHead;
    default: return Storage::None;
    }
}

// Truncation toward zero as the processor does it: NaN and values out of range give the
// lowest integer instead of undefined behaviour.
int32_t truncateToInt32(double v) {
    // The negated test also catches NaN. The lower limit is one further out because -2147483648.9
    // still truncates to a valid int32.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int64_t truncateToInt64(double v) {
    // The lowest int64 is exactly a double, hence >=; the highest is not, so the upper limit is
    // 2^63, excluded.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(v);
}

int32_t roundFloat(float f) {
    // Halves move away from zero: 2.5 gives 3, -2.5 gives -3.
    float r = f < 0 ? f - 0.5f : f + 0.5f;
    return truncateToInt32(static_cast<double>(r));
}

int32_t roundDouble(double d) { return truncateToInt32(d < 0 ? d - 0.5 : d + 0.5); }

// Rounding to whole microseconds first keeps a time stored a hair below a full second from losing
// that second when the callers divide.
int64_t microsOf(double days) {
    double m = days * static_cast<double>(microsPerDay);
    return truncateToInt64(m < 0 ? m - 0.5 : m + 0.5);
}

int32_t wholeDays(double days) {
    if (days == 0) return 0;
    return static_cast<int32_t>(microsOf(days) / microsPerDay);
}

int32_t secondsOfDay(double days) {
    if (days == 0) return 0;
    // The remainder keeps the sign of the days: 1.5 gives 43200, -0.25 gives -21600.
    return static_cast<int32_t>((microsOf(days) % microsPerDay) / microsPerSecond);
}

}  // namespace

// Must run while kind still describes the stored bytes, as under a numeric kind they are no
// pointer. Zeroing the fields makes a second call harmless.
void StudyInput::releaseText() {
    if (isTextKind() && ownsText() != 0 && text() != nullptr) HeapFree(GetProcessHeap(), 0, text());
    if (isTextKind()) setTextFields(0, nullptr);
}

// t must not point into this input's own text, which is released before t is read.
StudyInput& StudyInput::setText(const char* t) {
    releaseText();
    setTextFields(0, nullptr);
    char* copy = nullptr;
    if (t != nullptr && t[0] != '\0') {
        size_t n = strlen(t);
        copy = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, n + 1));
        // The zeroed buffer holds the terminating zero already.
        if (copy != nullptr) memcpy(copy, t, n);  // NOLINT(bugprone-not-null-terminated-result)
    }
    kind = TextInput;
    // Marked owned even when copy is NULL; releaseText checks the pointer too, and textValue then
    // answers "Unset".
    setTextFields(1, copy);
    return *this;
}

bool StudyInput::yesNoValue() const {
    switch (storageOf(kind)) {
    case Storage::Int: return word(0) != 0;
    case Storage::Float: return floatValue() != 0;
    case Storage::Days:
    case Storage::TimeOfDay:
    case Storage::TimeOfDayWithWord:
    case Storage::Double: return doubleValue() != 0;
    // Yes/no inputs arrive here because storageOf gives them None; references and texts read as
    // false.
    default: return kind == YesNoInput && word(0) != 0;
    }
}

int32_t StudyInput::intValue() const {
    if (kind == YesNoInput) return word(0) != 0 ? 1 : 0;
    switch (storageOf(kind)) {
    case Storage::Int: return word(0);
    case Storage::Float: return roundFloat(floatValue());
    // A plain DoubleInput reads as 0 here, though yesNoValue does look at its number.
    case Storage::Double: return kind == RoundedDoubleInput ? roundDouble(doubleValue()) : 0;
    case Storage::Days: return wholeDays(doubleValue());
    case Storage::TimeOfDay:
    case Storage::TimeOfDayWithWord: return secondsOfDay(doubleValue());
    default: return 0;
    }
}

int32_t StudyInput::colorValue() const {
    if (kind == YesNoInput) return word(0) != 0 ? 0xffffff : 0;
    return storageOf(kind) == Storage::Int ? word(0) : 0;
}

const char* StudyInput::textValue() const {
    if (isTextKind() && text() != nullptr) return text();
    return "Unset";
}

SubgraphRef StudyInput::subgraphRefValue() const {
    SubgraphRef ref;
    // A single number fills all three fields, so an integer input of 7 reads as chart 7, study 7,
    // subgraph 7.
    auto all = [&ref](int32_t v) { ref.chartNumber = ref.studyId = ref.subgraphIndex = v; };
    if (kind == YesNoInput) {
        all(word(0) != 0 ? 1 : 0);
    } else {
        switch (storageOf(kind)) {
        case Storage::Ref: ref = {word(0), word(1), word(2)}; break;
        case Storage::RefTail: ref = {0, word(1), word(2)}; break;
        case Storage::RefHead: ref = {word(0), word(1), 0}; break;
        case Storage::Int: all(word(0)); break;
        case Storage::Float: all(roundFloat(floatValue())); break;
        case Storage::Double:
            if (kind == RoundedDoubleInput) all(roundDouble(doubleValue()));
            break;
        case Storage::Days: ref.chartNumber = wholeDays(doubleValue()); break;
        case Storage::TimeOfDay: ref.chartNumber = secondsOfDay(doubleValue()); break;
        // The double covers the first two words, so the third serves as both study and subgraph.
        case Storage::TimeOfDayWithWord: ref = {secondsOfDay(doubleValue()), word(2), word(2)}; break;
        default: break;
        }
    }
    // The unsigned cast turns -1 into 4294967295, so one comparison catches negative and too large
    // indexes.
    if (static_cast<uint32_t>(ref.subgraphIndex) > 59u) ref.subgraphIndex = 59;
    return ref;
}

// Tests the limited reference, so a stored index of -1 becomes 59 and counts as set.
bool StudyInput::isSubgraphRefSet() const {
    SubgraphRef ref = subgraphRefValue();
    return ref.chartNumber != 0 || ref.studyId != 0 || ref.subgraphIndex != 0;
}
