// Tests of StudyInput: every accessor for every kind code, and setText's ownership rules.
#include "study_input.h"
#include "platform.h"
#include "platform_counters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

// Beside SubgraphRef, where the test framework looks for them.
bool operator==(const SubgraphRef& a, const SubgraphRef& b) {
    return a.chartNumber == b.chartNumber && a.studyId == b.studyId && a.subgraphIndex == b.subgraphIndex;
}

// Found by the test framework through the argument's type; without it a failed comparison would
// print the raw bytes of the struct.
void PrintTo(const SubgraphRef& r, std::ostream* os) {
    *os << "{" << r.chartNumber << ", " << r.studyId << ", " << r.subgraphIndex << "}";
}

namespace {

// The three value words as the host stores them, written byte by byte, not through the type.
using Raw = std::array<unsigned char, 12>;

Raw words(int32_t a, int32_t b, int32_t c) {
    Raw r{};
    memcpy(r.data(), &a, 4);
    memcpy(r.data() + 4, &b, 4);
    memcpy(r.data() + 8, &c, 4);
    return r;
}

// Only the first word is used; the other two stay zero, so a reader that takes them by mistake
// gets 0.
Raw ofFloat(float f) {
    Raw r{};
    memcpy(r.data(), &f, 4);
    return r;
}

// The double covers the first two words. The third stays separate, for the kind that keeps a
// number of its own behind the date.
Raw ofDouble(double d, int32_t third = 0) {
    Raw r{};
    memcpy(r.data(), &d, 8);
    memcpy(r.data() + 8, &third, 4);
    return r;
}

// ownsText in the first byte, the pointer over the second and third words.
Raw ofText(uint8_t owns, const char* text) {
    Raw r{};
    r[0] = owns;
    // Copies as many bytes as a pointer has: 8 fill the value up to its end, 4 leave the third
    // word zero.
    memcpy(r.data() + 4, &text, sizeof text);
    return r;
}

// Goes around the setters, so nothing is released and no rule is applied. Use it on a fresh input;
// over an owned text it would lose the pointer.
void store(StudyInput& in, uint8_t kind, const Raw& raw) {
    in.kind = kind;
    memcpy(in.value, raw.data(), raw.size());
}

const char note[] = "note";

// Every kind code with a value that tells the rules apart: int32 kinds hold 7, 8, 9 (so reading
// only the first word shows), the others hold what their kind stores.
TEST(StudyInput, AccessorsForEveryKind) {
    struct Case {
        int kind;
        Raw raw;
        bool yesNo;
        int32_t intValue;
        int32_t color;
        const char* text;
        SubgraphRef ref;
        bool refSet;
    };
    // Three different words show which of them an accessor reads: {7, 7, 7} as a reference means
    // that the first word was used for all three parts.
    const Raw sevens = words(7, 8, 9);
    // Here the words are the three parts themselves, so a part that a kind leaves out shows as 0:
    // kind 20 gives {0, 2, 3} and kind 21 gives {1, 2, 0}.
    const Raw ref123 = words(1, 2, 3);
    // The expected values follow from the stored ones: 2.5 rounds to 3, and 1.75 days give 1 as a
    // day and 0.75 * 86400 = 64800 as seconds. Kind 5 reduces a non-zero word to 1, or to 0xffffff
    // as a colour. Codes without a meaning to an accessor give false, 0 and "Unset" instead of
    // failing.
    const Case cases[] = {
        {0, sevens, false, 0, 0, "Unset", {0, 0, 0}, false},
        {1, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {2, ofFloat(2.5f), true, 3, 0, "Unset", {3, 3, 3}, true},
        {3, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {4, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {5, sevens, true, 1, 0xffffff, "Unset", {1, 1, 1}, true},
        {6, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {7, sevens, false, 0, 0, "Unset", {0, 0, 0}, false},
        {8, ofDouble(1.75), true, 1, 0, "Unset", {1, 0, 0}, true},
        {9, ofDouble(1.75), true, 64800, 0, "Unset", {64800, 0, 0}, true},
        {10, ofDouble(2.5), true, 0, 0, "Unset", {0, 0, 0}, false},
        {11, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {12, sevens, false, 0, 0, "Unset", {0, 0, 0}, false},
        {13, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {14, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {15, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {16, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {17, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {18, ref123, false, 0, 0, "Unset", {1, 2, 3}, true},
        {19, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {20, ref123, false, 0, 0, "Unset", {0, 2, 3}, true},
        {21, ref123, false, 0, 0, "Unset", {1, 2, 0}, true},
        {22, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {23, ofDouble(2.5), true, 3, 0, "Unset", {3, 3, 3}, true},
        {24, sevens, true, 7, 7, "Unset", {7, 7, 7}, true},
        {25, ofDouble(1.75, 9), true, 64800, 0, "Unset", {64800, 9, 9}, true},
        {26, ofText(0, note), false, 0, 0, note, {0, 0, 0}, false},
        {27, ofText(0, note), false, 0, 0, note, {0, 0, 0}, false},
        {28, ofText(0, note), false, 0, 0, note, {0, 0, 0}, false},
        {29, sevens, false, 0, 0, "Unset", {0, 0, 0}, false},
        {30, sevens, false, 0, 0, "Unset", {0, 0, 0}, false},
        {100, sevens, false, 0, 0, "Unset", {0, 0, 0}, false},
        {255, sevens, false, 0, 0, "Unset", {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        StudyInput in;
        store(in, static_cast<uint8_t>(c.kind), c.raw);
        EXPECT_EQ(in.yesNoValue(), c.yesNo);
        EXPECT_EQ(in.intValue(), c.intValue);
        EXPECT_EQ(in.colorValue(), c.color);
        EXPECT_STREQ(in.textValue(), c.text);
        EXPECT_EQ(in.subgraphRefValue(), c.ref);
        EXPECT_EQ(in.isSubgraphRefSet(), c.refSet);
    }
}

// Rounding half away from zero in the kind's own precision, and the day arithmetic in whole
// microseconds.
TEST(StudyInput, IntValueRoundingAndDays) {
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double nanD = std::numeric_limits<double>::quiet_NaN();
    // 43199.9999996 seconds: the microsecond rounding makes it 43200.
    const double almostNoon = 43199.9999996 / 86400.0;
    // The two values just below one half give 1 because adding 0.5 in their own precision already
    // rounds to 1.0; std::round would give 0 and fail these rows. Days are cut towards zero, so
    // -1.75 gives -1, and the seconds keep the sign of the date.
    struct Case {
        const char* what;
        int kind;
        Raw raw;
        int32_t intValue;
    } cases[] = {
        {"2.5f", 2, ofFloat(2.5f), 3},
        {"-2.5f", 2, ofFloat(-2.5f), -3},
        {"0.4f", 2, ofFloat(0.4f), 0},
        {"-0.4f", 2, ofFloat(-0.4f), 0},
        {"-2.4f", 2, ofFloat(-2.4f), -2},
        {"largest float below 0.5, summed in single precision", 2, ofFloat(0.49999997f), 1},
        {"-2.5", 23, ofDouble(-2.5), -3},
        {"largest double below 0.5", 23, ofDouble(0.49999999999999994), 1},
        {"1.75 days", 8, ofDouble(1.75), 1},
        {"-1.75 days", 8, ofDouble(-1.75), -1},
        {"0 days", 8, ofDouble(0), 0},
        {"1.75 days' seconds", 9, ofDouble(1.75), 64800},
        {"-1.75 days' seconds", 9, ofDouble(-1.75), -64800},
        {"whole day's seconds", 9, ofDouble(3.0), 0},
        {"almost noon", 9, ofDouble(almostNoon), 43200},
        {"before almost noon", 9, ofDouble(-almostNoon), -43200},
        {"25 as 9", 25, ofDouble(-1.75, 4), -64800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudyInput in;
        store(in, static_cast<uint8_t>(c.kind), c.raw);
        EXPECT_EQ(in.intValue(), c.intValue);
    }
    // NaN counts as non-zero, -0.0 as zero.
    struct YesNo {
        int kind;
        Raw raw;
        bool yes;
    } yesNos[] = {
        {2, ofFloat(nanF), true},   {10, ofDouble(nanD), true},  {8, ofDouble(nanD), true},
        {2, ofFloat(-0.0f), false}, {23, ofDouble(-0.0), false},
    };
    // This is the outcome of comparing with zero as a number: NaN differs from everything, while
    // -0.0 equals 0 although its sign bit is set. A test of the raw bytes would get -0.0 wrong.
    for (const YesNo& c : yesNos) {
        SCOPED_TRACE("yes/no of kind " + std::to_string(c.kind));
        StudyInput in;
        store(in, static_cast<uint8_t>(c.kind), c.raw);
        EXPECT_EQ(in.yesNoValue(), c.yes);
    }
}

// The index is limited to 59 by an unsigned minimum; set means any of the three is non-zero.
TEST(StudyInput, SubgraphRefLimitAndSet) {
    // As an unsigned number -1 is 4294967295, so the minimum gives 59 and not -1. Whether the
    // reference is set is judged after the kind has dropped its unused part: kind 20 ignores the 5
    // in its first word and counts as unset.
    struct Case {
        int kind;
        Raw raw;
        SubgraphRef ref;
        bool set;
    } cases[] = {
        {18, words(0, 0, 0), {0, 0, 0}, false},   {18, words(0, 0, 1), {0, 0, 1}, true},
        {18, words(0, 4, 0), {0, 4, 0}, true},    {18, words(3, 0, 0), {3, 0, 0}, true},
        {18, words(1, 2, 59), {1, 2, 59}, true},  {18, words(1, 2, 60), {1, 2, 59}, true},
        {18, words(0, 0, -1), {0, 0, 59}, true},  {11, words(-1, 0, 0), {-1, -1, 59}, true},
        {20, words(5, 0, 0), {0, 0, 0}, false},   {21, words(0, 0, 5), {0, 0, 0}, false},
        {25, ofDouble(0, 70), {0, 70, 59}, true}, {2, ofFloat(0.4f), {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        StudyInput in;
        store(in, static_cast<uint8_t>(c.kind), c.raw);
        EXPECT_EQ(in.subgraphRefValue(), c.ref);
        EXPECT_EQ(in.isSubgraphRefSet(), c.set);
    }
}

TEST(StudyInput, SetTextMakesAnOwnedTextInput) {
    StudyInput in;
    // Starts from another kind, so that setText has to change the kind and must not take the words
    // 7, 8, 9 for a text to release.
    store(in, IntegerInput, words(7, 8, 9));
    // The returned reference is the input itself, which allows calls to be chained.
    EXPECT_EQ(&in.setText("level one"), &in);
    EXPECT_EQ(in.kind, TextInput);
    EXPECT_EQ(in.value[0], 1);
    EXPECT_STREQ(in.textValue(), "level one");

    // Replacing a text it owns releases the old one (a leak check or a count shows it).
    in.setText("level two");
    EXPECT_STREQ(in.textValue(), "level two");

    // The cast gives both elements the same type; a plain nullptr beside a string literal would
    // leave the type of the list undeducible.
    for (const char* none : {"", static_cast<const char*>(nullptr)}) {
        in.setText(none);
        EXPECT_EQ(in.kind, TextInput);
        EXPECT_EQ(in.value[0], 1) << "ownsText is set also without a text";
        EXPECT_EQ(in.text(), nullptr);
        // textValue replaces the missing text by "Unset", while text above hands out the plain
        // NULL; code that needs to know whether there is a text must ask text.
        EXPECT_STREQ(in.textValue(), "Unset");
    }
}

// setText releases only a text that a text kind owns: these are the host's and stay.
TEST(StudyInput, SetTextLeavesTextsItDoesNotOwn) {
    static char hostText[] = "host";
    // The last case holds the same bytes as an owned text under a kind that has none, so the kind
    // has to be checked before the flag and the pointer are believed. Freeing hostText would be an
    // error in itself, as it does not come from the heap.
    struct Case {
        const char* what;
        int kind;
        Raw raw;
    } cases[] = {
        {"unowned text", 27, ofText(0, hostText)},
        {"owned but NULL", 26, ofText(1, nullptr)},
        {"not a text kind, its words alike", StudySubgraphInput, ofText(1, hostText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudyInput in;
        store(in, static_cast<uint8_t>(c.kind), c.raw);
        in.setText("mine");
        EXPECT_STREQ(in.textValue(), "mine");
        EXPECT_STREQ(hostText, "host");
    }
}

TEST(StudyInput, SetTextCopiesTheWholeText) {
    // Lowers the cap for host strings to 4 characters, so a copy made under that cap would be cut
    // short. The setting is global and is put back before the check.
    hostStringMaxLength = 4;
    StudyInput in;
    in.setText("longer than the string cap");
    hostStringMaxLength = hostStringLengthCap;
    EXPECT_STREQ(in.textValue(), "longer than the string cap");
}

// Reads the counter anew at each call, so the tests can compare it with an earlier value.
uint64_t heapFrees() { return platformCounters().heapFrees; }

TEST(StudyInputHeap, OwnedTextsAreFreedOnceAndOthersNever) {
    static char hostText[] = "host";
    // The balance from here on: "a" is freed when "b" replaces it, "c" when its input becomes an
    // integer, and "b" at the end of the block, which makes three.
    uint64_t frees = heapFrees();
    {
        StudyInput owned, unowned, other;
        owned.setText("a");
        owned.setText("b");
        EXPECT_EQ(heapFrees(), frees + 1);
        store(unowned, 28, ofText(0, hostText));
        // The flag and pointer look like an owned text, but kind 18 is a reference, so neither
        // setText nor the destructor may free hostText.
        store(other, 18, ofText(1, hostText));
        // Leaves a text input with ownsText set and no text. Its destruction adds nothing to the
        // count below.
        unowned.setText(nullptr);
        other.setText(nullptr);
        EXPECT_EQ(heapFrees(), frees + 1);
        // Declaring another kind over an owned text releases it.
        StudyInput declared;
        declared.setText("c");
        declared.setIntValue(IntegerInput, 5);
        EXPECT_EQ(heapFrees(), frees + 2);
        // The integer is stored over the words that held the flag and the pointer, so the old text
        // has to be released before the new value is written.
        EXPECT_EQ(declared.intValue(), 5);
    }
    // Destroying the inputs releases the owned text "b".
    EXPECT_EQ(heapFrees(), frees + 3);
}

TEST(StudyInputHeap, FailedAllocationLeavesATextInputWithoutText) {
    StudyInput in;
    in.setText("old");
    // Makes the very next allocation fail, which is the one setText needs for its copy of "new".
    platformCounters().failHeapAllocAt = platformCounters().heapAllocs + 1;
    uint64_t frees = heapFrees();
    in.setText("new");
    platformCounters().failHeapAllocAt = 0;
    EXPECT_EQ(heapFrees(), frees + 1) << "the old text is released first";
    EXPECT_EQ(in.kind, TextInput);
    // The flag is set although there is no text, so whoever releases an owned text has to expect a
    // NULL pointer.
    EXPECT_EQ(in.value[0], 1);
    // The pointer to the released "old" must not survive the failure; the destructor would free it
    // a second time.
    EXPECT_EQ(in.text(), nullptr);
    EXPECT_STREQ(in.textValue(), "Unset");
}

}  // namespace
