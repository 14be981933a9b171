// Tests of HostArray::elementAt: fetching missing elements, the default element, clamping.
#include "host_array.h"
#include "study_input.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

using Ints = HostArray<int32_t>;

// The tests compare addresses into this array and not just values, which shows that elementAt
// returns a reference to the host's own storage.
int32_t hostElements[3] = {10, 11, 12};

// What the host's fetch saw, and what it provides.
struct FetchLog {
    // Must be set before a fetch runs, since fetchElements writes through it.
    Ints* array = nullptr;
    // Null plays a host that is asked but has nothing to give.
    int32_t* provides = nullptr;
    int calls = 0;
    uint32_t lastArg = 0;
};
// Global because the fetch gets nothing but its number and could not reach the test's array
// otherwise.
FetchLog fetchLog;

int32_t fetchElements(uint32_t arg) {
    fetchLog.calls++;
    fetchLog.lastArg = arg;
    // The elements arrive through this field, not through the returned value.
    fetchLog.array->elements = fetchLog.provides;
    return 0;
}

class HostArrayTest : public ::testing::Test {
protected:
    Ints array;
    void SetUp() override {
        // Drops the counts and pointers of the previous test, whose array is gone.
        fetchLog = FetchLog{};
        fetchLog.array = &array;
        // A value that is not in hostElements.
        array.defaultElement = -1;
    }
};

TEST_F(HostArrayTest, MissingWithoutFetchYieldsTheDefault) {
    array.count = 3;
    // A count of 3 does not help while elements is null.
    EXPECT_EQ(&array.elementAt(0), &array.defaultElement);
}

TEST_F(HostArrayTest, FetchIsAskedOnceWithItsArgument) {
    array.fetch = fetchElements;
    array.fetchArg = 0xfeedbeefu;
    array.count = 3;
    fetchLog.provides = hostElements;
    EXPECT_EQ(&array.elementAt(1), &hostElements[1]);
    EXPECT_EQ(fetchLog.calls, 1);
    EXPECT_EQ(fetchLog.lastArg, 0xfeedbeefu);
    // The first access left elements set, so this one goes straight to them and the call count
    // stays at 1.
    EXPECT_EQ(array.elementAt(2), 12);
    EXPECT_EQ(fetchLog.calls, 1);
}

TEST_F(HostArrayTest, FetchIsAskedOnEveryAccessWhileElementsStayMissing) {
    array.fetch = fetchElements;
    array.count = 3;
    EXPECT_EQ(&array.elementAt(0), &array.defaultElement);
    EXPECT_EQ(&array.elementAt(0), &array.defaultElement);
    // provides is still null, so no access finds elements and each asks again.
    EXPECT_EQ(fetchLog.calls, 2);
}

TEST_F(HostArrayTest, EmptyYieldsTheDefaultAfterFetching) {
    array.fetch = fetchElements;
    fetchLog.provides = hostElements;
    // The count is still zero: the fetch runs and sets elements, yet there is no last element to
    // clamp to.
    EXPECT_EQ(&array.elementAt(0), &array.defaultElement);
    EXPECT_EQ(fetchLog.calls, 1);
    EXPECT_EQ(&array.elementAt(5), &array.defaultElement);
}

TEST_F(HostArrayTest, IndicesAreClamped) {
    array.elements = hostElements;
    array.count = 3;
    // With a count of 3 the reachable indices are 0 to 2: -1 goes to 0, and 3 and 12 both go to 2.
    struct Case {
        int32_t index;
        int32_t element;
    } cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {12, 2}, {INT_MAX, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(&array.elementAt(c.index), &hostElements[c.element]);
    }
}

// The reference is writable: past the end a write lands in the last element, on a missing array
// in the default element, whose accessors then answer by its own kind.
TEST(HostArray, WritesLandWhereTheIndexIsClamped) {
    int32_t elements[2] = {0, 0};
    Ints ints;
    ints.elements = elements;
    ints.count = 2;
    // With a count of 2, index 9 is clamped to 1.
    ints.elementAt(9) = 5;
    EXPECT_EQ(elements[1], 5);

    HostArray<StudyInput> inputs;
    // No elements and no fetch, so the write changes defaultElement itself; being a yes/no input
    // now, it answers the color and text accessors with their fallbacks.
    inputs.elementAt(4).setIntValue(YesNoInput, 1);
    EXPECT_EQ(inputs.defaultElement.kind, YesNoInput);
    EXPECT_EQ(inputs.elementAt(0).colorValue(), 0xffffff);
    EXPECT_STREQ(inputs.elementAt(0).textValue(), "Unset");

    HostArray<float> values;
    EXPECT_EQ(values.elementAt(0), 0.0f);
    EXPECT_EQ(values.size, 0);
}

}  // namespace
