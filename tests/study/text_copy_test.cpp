// TextCopy: a copy over the last one reuses its buffer, and a copy that gets none is empty.
#include "text_copy.h"
#include "heap_failures.h"

#include <gtest/gtest.h>

#include <string>
#ifndef _WIN32
#include "platform_counters.h"
#endif

namespace {

// Takes one TextCopy through a series of texts and counts the heap allocations of each step. The
// order of the steps matters, because the buffer carries over: "abcd" needs 5 bytes with its end,
// so the 4 bytes from "abc" no longer do, while "abcdefg" needs exactly the 8 then held. The
// counts are checked in native builds only.
TEST(TextCopy, EachCopyHoldsItsTextAndOnlyALongerOneTakesABuffer) {
    struct Step {
        const char* text;
        const char* copy;
        int allocations;
    };
    const Step steps[] = {
        {"", "", 0},
        {nullptr, "", 0},
        {"abc", "abc", 1},  // 4 bytes
        {"xy", "xy", 0},
        {"", "", 0},
        {"abcd", "abcd", 1},        // twice the 4 bytes
        {"abcdefg", "abcdefg", 0},  // fits the 8 bytes
        {"a text longer than the rest", "a text longer than the rest", 1},
        {"abc", "abc", 0},
    };
    TextCopy copy;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.copy);
#ifndef _WIN32
        uint64_t before = platformCounters().heapAllocs;
#endif
        copy.assign(step.text);
        EXPECT_EQ(std::string(copy.chars()), step.copy);
#ifndef _WIN32
        EXPECT_EQ(platformCounters().heapAllocs - before, static_cast<uint64_t>(step.allocations));
#endif
    }
    TextCopy moved(std::move(copy));
    EXPECT_EQ(std::string(moved.chars()), "abc");
    EXPECT_EQ(std::string(copy.chars()), "");  // a moved copy reads empty
}

#ifndef _WIN32
TEST(TextCopy, ACopyThatGetsNoBufferIsEmptyAndCounted) {
    TextCopy copy;
    copy.assign("abc");
    uint64_t failures = heapFailureCount();
    // One more than the count so far makes the very next allocation fail. Going back to 0 straight
    // after the assign keeps later allocations from failing.
    platformCounters().failHeapAllocAt = platformCounters().heapAllocs + 1;
    copy.assign("longer than abc");
    platformCounters().failHeapAllocAt = 0;
    EXPECT_EQ(std::string(copy.chars()), "");
    EXPECT_EQ(heapFailureCount(), failures + 1);
    copy.assign("ab");  // the old buffer still serves
    EXPECT_EQ(std::string(copy.chars()), "ab");

    // Here there is no earlier buffer to fall back on. The count is measured from the same start
    // as above, hence 2.
    TextCopy none;
    platformCounters().failHeapAllocAt = platformCounters().heapAllocs + 1;
    none.assign("abc");
    platformCounters().failHeapAllocAt = 0;
    EXPECT_EQ(std::string(none.chars()), "");
    EXPECT_EQ(heapFailureCount(), failures + 2);
}
#endif

}  // namespace
