// The split of a comma-separated text into numbers, which reads both the chart list and the price
// source of a config record.
#include "comma_numbers.h"
#include "heap_failures.h"
#include "platform_counters.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(SplitToIntByComma, ReadsTheNumbersBetweenCommasAsAtoiDoes) {
    struct Case {
        const char* text;
        std::vector<int32_t> numbers;
    } cases[] = {
        {"Unset", {0}},  // what a text input without a text reads
        {"", {}},
        {"1,2,3", {1, 2, 3}},
        {"3,1,3", {3, 1, 3}},  // duplicates kept, in the text's order
        {"3,7,0,1", {3, 7, 0, 1}},
        {"3,,7,0", {3, 7, 0}},
        {"1,,2,", {1, 2}},
        {",3,7,", {3, 7}},
        {",,", {}},
        {",,,", {}},
        {"2x,y2", {2, 0}},
        {"3, 7 ,x", {3, 7, 0}},
        {" 4", {4}},
        {"-7,+5", {-7, 5}},
        {"-4,+5,2x", {-4, 5, 2}},
        {"2147483647,-2147483648", {INT32_MAX, INT32_MIN}},
        {"99999999999,-99999999999", {INT32_MAX, INT32_MIN}},  // beyond int32: its nearest end
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::vector<int32_t> numbers = {42};
        splitToIntByComma(text.data(), numbers);
        numbers.erase(numbers.begin());  // appended after what the list held
        EXPECT_EQ(numbers, c.numbers) << c.text;
        EXPECT_EQ(text, c.text);  // the text itself is never cut up
    }
}

// Both readers rely on the count: the export fails rather than scan too few charts, and the
// config reader's export fails rather than lose a record unseen.
TEST(SplitToIntByComma, ACopyThatCannotBeHadGivesNothingAndIsCounted) {
    std::vector<int32_t> numbers;
    uint64_t failures = heapFailureCount();
    platformCounters().failHeapAllocAt = platformCounters().heapAllocs + 1;
    splitToIntByComma("1,2", numbers);
    platformCounters().failHeapAllocAt = 0;
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(heapFailureCount(), failures + 1);
}

}  // namespace
