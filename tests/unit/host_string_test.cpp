// Tests of HostString: every operation, its owned and modified flags, the cap and the heap.
#include "host_string.h"
#include "platform.h"
#include "platform_counters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Compares HostString by what it shows after an operation: its text and its owned and modified
// flags. stateOf takes that snapshot as a copy of the text, so a State may outlive its string,
// which the cases of FailedAllocations need as they return the state of a local one. The heap
// tests also count allocations and frees through platformCounters. Two settings are shared by the
// whole process, the length cap and the pending allocation failure; LoweredCap and HostStringHeap
// put them back so that no test leaks them into the next.
struct State {
    std::string text;
    int32_t owned;
    int32_t modified;
    bool operator==(const State& o) const { return text == o.text && owned == o.owned && modified == o.modified; }
};

// GoogleTest finds this by the namespace of State and uses it in failure messages, so a mismatch
// reads as {"abc", owned 1, modified 0} and not as a dump of bytes.
void PrintTo(const State& s, std::ostream* os) {
    *os << "{\"" << s.text << "\", owned " << s.owned << ", modified " << s.modified << "}";
}

// The observable state; an unowned string must point at its empty text (or at nothing).
State stateOf(const HostString& s) {
    // The check is an EXPECT because GoogleTest's fatal ASSERT needs a function that returns void.
    // A string that points at the host's static text without owning it would fail here, so that
    // case in DestructionFreesOnlyOwnedBuffers goes without stateOf.
    if (s.owned == 0) {
        EXPECT_TRUE(s.data == nullptr || s.data == s.emptyText) << "unowned data is not emptyText";
    }
    return {s.chars(), s.owned, s.modified};
}

// Lowers the length cap for one test and restores it on every path out.
struct LoweredCap {
    // The cap is a global that every HostString operation in the scope sees. The destructor sets
    // the full cap and not the value found before, so a scope nested in another would end the
    // outer one's cap too.
    explicit LoweredCap(size_t n) { hostStringMaxLength = n; }
    ~LoweredCap() { hostStringMaxLength = hostStringLengthCap; }
};

// A string as the host may leave it: `data` NULL.
HostString& nullData(HostString& s) {
    // Use this only on a string that owns no buffer: the pointer is overwritten without a free, so
    // an owned buffer would be lost. It returns its argument so that a test can use the string in
    // the same expression.
    s.data = nullptr;
    return s;
}

TEST(HostString, CapIsTheLongestTextAHostStringMakes) {
    // This also relies on each LoweredCap of an earlier test in the same process having restored
    // the value.
    EXPECT_EQ(hostStringMaxLength, 0x7ffffffeu);
    EXPECT_EQ(hostStringLengthCap, 0x7ffffffeu);
}

TEST(HostString, Construction) {
    HostString fresh;
    EXPECT_EQ(fresh.data, hostEmptyText);
    EXPECT_EQ(fresh.emptyText, hostEmptyText);
    EXPECT_EQ(stateOf(fresh), (State{"", 0, 0}));

    HostString fromNull(static_cast<const char*>(nullptr));
    HostString fromEmpty("");
    HostString fromText("abc");
    EXPECT_EQ(stateOf(fromNull), (State{"", 0, 0}));
    EXPECT_EQ(stateOf(fromEmpty), (State{"", 0, 0}));
    EXPECT_EQ(fromEmpty.data, hostEmptyText);
    EXPECT_EQ(stateOf(fromText), (State{"abc", 1, 1}));
    EXPECT_EQ(fromText.emptyText, hostEmptyText);

    // A copy owns its own buffer and takes the source's modified, whatever the text.
    struct Case {
        const char* source;  // NULL: a source with NULL data
        int32_t sourceModified;
        State copy;
    } cases[] = {
        {"abc", 0, {"abc", 1, 0}},
        {"abc", 1, {"abc", 1, 1}},
        {"", 1, {"", 0, 1}},
        {nullptr, 1, {"", 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source == nullptr ? "NULL data" : c.source);
        HostString source(c.source);
        if (c.source == nullptr) nullData(source);
        // Construction from "abc" sets modified to 1 by itself, so the flag is set by hand to tell
        // a copied flag from one the copy sets. An empty source with modified 1 gives a copy that
        // owns nothing and is still marked.
        source.modified = c.sourceModified;
        HostString copy(source);
        EXPECT_EQ(stateOf(copy), c.copy);
        EXPECT_EQ(copy.emptyText, hostEmptyText);
        // Only owned copies must have a buffer apart from the source's, since two owners of one
        // buffer would both free it. Empty strings may share the same empty text.
        if (copy.owned != 0) {
            EXPECT_NE(copy.data, source.data);
        }
    }
}

// One operation on a string in a given start state, and the state it leaves.
struct OpCase {
    const char* what;
    const char* start;  // NULL: the string's data is NULL
    int32_t startModified;
    void (*op)(HostString& s);
    State after;
};

// Each row starts from a known modified flag, so the flag afterwards shows whether the operation
// counts as a change. Clearing a text marks the string, while clearing an empty one leaves the
// flag as it was. The two empty results of format differ: an empty formatted text is an owned
// buffer with modified 1, a NULL format gives an unowned string with modified 0, even when it was
// 1 before.
const OpCase opCases[] = {
    // Assignment of a text.
    {"assign text", "abc", 0, [](HostString& s) { s = "xyz"; }, {"xyz", 1, 1}},
    {"assign text to NULL data", nullptr, 0, [](HostString& s) { s = "xyz"; }, {"xyz", 1, 1}},
    {"assign empty to text", "abc", 0, [](HostString& s) { s = ""; }, {"", 0, 1}},
    {"assign NULL to text", "abc", 0, [](HostString& s) { s = static_cast<const char*>(nullptr); }, {"", 0, 1}},
    {"assign empty to empty", "", 0, [](HostString& s) { s = ""; }, {"", 0, 0}},
    {"assign NULL to empty, modified kept",
     "",
     1,
     [](HostString& s) { s = static_cast<const char*>(nullptr); },
     {"", 0, 1}},
    {"assign empty to NULL data", nullptr, 0, [](HostString& s) { s = ""; }, {"", 0, 0}},
    {"assign own tail", "hello world", 0, [](HostString& s) { s = s.data + 6; }, {"world", 1, 1}},
    {"assign own text", "abc", 0, [](HostString& s) { s = s.data; }, {"abc", 1, 1}},
    // Assignment of a HostString.
    {"self-assign", "abc", 0, [](HostString& s) { s = s; }, {"abc", 1, 0}},
    {"self-assign NULL data", nullptr, 0, [](HostString& s) { s = s; }, {"", 0, 0}},
    {"assign string", "abc", 0, [](HostString& s) { s = HostString("xyz"); }, {"xyz", 1, 1}},
    {"assign empty string", "abc", 0, [](HostString& s) { s = HostString(); }, {"", 0, 1}},
    {"assign NULL-data string",
     "abc",
     0,
     [](HostString& s) {
         // nullData takes a reference that cannot bind to a temporary, so the string needs a name.
         HostString other;
         s = nullData(other);
     },
     {"", 0, 1}},
    // format.
    {"format", "abc", 0, [](HostString& s) { s.format("%s=%i", "n", 42); }, {"n=42", 1, 1}},
    {"format own text", "abc", 0, [](HostString& s) { s.format("%s-%s", s.chars(), s.chars()); }, {"abc-abc", 1, 1}},
    {"format to empty keeps a buffer", "abc", 0, [](HostString& s) { s.format("%s", ""); }, {"", 1, 1}},
    {"format NULL", "abc", 1, [](HostString& s) { s.format(nullptr); }, {"", 0, 0}},
    {"format NULL on empty", "", 1, [](HostString& s) { s.format(nullptr); }, {"", 0, 0}},
    {"format NULL on NULL data", nullptr, 1, [](HostString& s) { s.format(nullptr); }, {"", 0, 0}},
    // append.
    {"append", "abc", 0, [](HostString& s) { s.append("de"); }, {"abcde", 1, 1}},
    {"append to empty", "", 0, [](HostString& s) { s.append("de"); }, {"de", 1, 1}},
    {"append to NULL data", nullptr, 0, [](HostString& s) { s.append("de"); }, {"de", 1, 1}},
    {"append empty", "abc", 0, [](HostString& s) { s.append(""); }, {"abc", 1, 0}},
    {"append NULL", "abc", 0, [](HostString& s) { s.append(static_cast<const char*>(nullptr)); }, {"abc", 1, 0}},
    {"append empty to empty", "", 0, [](HostString& s) { s.append(""); }, {"", 0, 0}},
    {"append NULL-data string",
     "abc",
     0,
     [](HostString& s) {
         HostString other;
         s.append(nullData(other));
     },
     {"abc", 1, 0}},
    {"append itself", "abc", 0, [](HostString& s) { s.append(s); }, {"abcabc", 1, 1}},
    {"append own tail", "abc", 0, [](HostString& s) { s.append(s.data + 1); }, {"abcbc", 1, 1}},
};

TEST(HostString, OwnedAndModifiedAfterEachOperation) {
    for (const OpCase& c : opCases) {
        SCOPED_TRACE(c.what);
        HostString s(c.start);
        // A string constructed from NULL points at its empty text, so a start with NULL data has
        // to be made separately.
        if (c.start == nullptr) nullData(s);
        s.modified = c.startModified;
        c.op(s);
        EXPECT_EQ(stateOf(s), c.after);
    }
}

TEST(HostString, SelfAssignmentKeepsTheBuffer) {
    HostString s("abc");
    // The table above sees only text and flags, which a new buffer with the same text could match
    // as well. The address shows that the buffer itself stayed.
    char* before = s.data;
    s = s;
    EXPECT_EQ(s.data, before);
}

// Every clearing points data back at the string's own emptyText, also one from another module.
TEST(HostString, ClearingReturnsToTheStringsOwnEmptyText) {
    static char otherModulesEmpty[1] = {0};
    void (*clearings[])(HostString&) = {
        [](HostString& s) { s = ""; },
        [](HostString& s) { s = static_cast<const char*>(nullptr); },
        [](HostString& s) { s.format(nullptr); },
    };
    for (auto clear : clearings) {
        HostString s("abc");
        // The string still holds its heap buffer for "abc" here; only the place it returns to is
        // changed. A clearing that went to hostEmptyText instead would fail the check on data.
        s.emptyText = otherModulesEmpty;
        clear(s);
        EXPECT_EQ(s.data, otherModulesEmpty);
        EXPECT_EQ(s.owned, 0);
    }
}

TEST(HostString, Concatenation) {
    HostString left("ab");
    // With the flag down on the left side, a 1 in the result comes from the appended text. Adding
    // "" changes nothing, so that result keeps the 0 copied from the left.
    left.modified = 0;
    EXPECT_EQ(stateOf(left + "cd"), (State{"abcd", 1, 1}));
    EXPECT_EQ(stateOf(left + HostString("cd")), (State{"abcd", 1, 1}));
    EXPECT_EQ(stateOf(left + ""), (State{"ab", 1, 0}));
    HostString none;
    EXPECT_EQ(stateOf(nullData(none) + HostString()), (State{"", 0, 0}));
    EXPECT_EQ(stateOf(left), (State{"ab", 1, 0}));
}

// Byte order over unsigned bytes, NULL data read as the empty text.
TEST(HostString, OrderIsByteOrder) {
    // The pair "z" and "\xe9" tells unsigned from signed bytes: 0x7a is below 0xe9 as 122 and 233,
    // but a signed char would read the second as -23 and turn the order round.
    struct Case {
        const char* left;  // NULL: data NULL
        const char* right;
        int sign;
    } cases[] = {
        {nullptr, "", 0}, {nullptr, nullptr, 0}, {"abc", "abc", 0}, {"10.5", "9.75", -1}, {"Z", "a", -1},
        {"", "a", -1},    {nullptr, "a", -1},    {"ab", "abc", -1}, {"z", "\xe9", -1},    {"1.25", "1.5", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left ? c.left : "NULL") + " vs " + (c.right ? c.right : "NULL"));
        HostString left(c.left), right(c.right);
        if (c.left == nullptr) nullData(left);
        if (c.right == nullptr) nullData(right);
        int sign = compareHostStrings(left, right);
        // Only the sign of the comparison counts, so it is reduced to -1, 0 or 1 before the check.
        EXPECT_EQ(sign < 0 ? -1 : sign > 0 ? 1 : 0, c.sign);
        EXPECT_EQ(left < right, c.sign < 0);
        EXPECT_EQ(right<left, c.sign> 0);
        EXPECT_EQ(left == right, c.sign == 0);
        EXPECT_EQ(left != right, c.sign != 0);
    }
}

TEST(HostString, SortsLevelKeysInByteOrder) {
    // The keys sort as text and not as numbers: "9.75" comes after "10.5" because '9' is above
    // '1', and "10.25" comes before "10.5" because '2' is below '5'.
    std::vector<HostString> keys{"9.75", "10.5", "a", "Z", "10.25"};
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> sorted;
    for (const HostString& k : keys) sorted.push_back(k.chars());
    EXPECT_EQ(sorted, (std::vector<std::string>{"10.25", "10.5", "9.75", "Z", "a"}));
}

// The cap, lowered to 8 characters: sources are cut, a longer formatted text empties the string.
TEST(HostString, LongerTextsAreCutAtTheCap) {
    // This string is made before the cap is lowered and so holds all 10 characters. Made
    // afterwards it would already be cut, and the copy below would prove nothing.
    HostString longer("0123456789");
    LoweredCap cap(8);
    HostString constructed("0123456789");
    EXPECT_EQ(stateOf(constructed), (State{"01234567", 1, 1}));

    HostString copied(longer);
    EXPECT_EQ(stateOf(copied), (State{"01234567", 1, 1}));

    HostString assigned;
    assigned = "abcdefghij";
    EXPECT_EQ(stateOf(assigned), (State{"abcdefgh", 1, 1}));

    HostString appended("0123");
    // Four characters are held and the cap is 8, so only "4567" of the six still fits.
    appended.append("456789");
    EXPECT_EQ(stateOf(appended), (State{"01234567", 1, 1}));

    // At the cap a string no longer grows, but an append still marks it.
    HostString full("01234567");
    full.modified = 0;
    full.append("x");
    EXPECT_EQ(stateOf(full), (State{"01234567", 1, 1}));

    HostString formatted("abc");
    formatted.format("%s", "01234567");
    EXPECT_EQ(stateOf(formatted), (State{"01234567", 1, 1}));
    // The text before this one had exactly 8 characters and fitted. This one has 9, and the string
    // ends in the same state as after a NULL format.
    formatted.format("%s%i", "01234567", 8);
    EXPECT_EQ(stateOf(formatted), (State{"", 0, 0}));
}

uint64_t heapFrees() { return platformCounters().heapFrees; }
uint64_t heapAllocs() { return platformCounters().heapAllocs; }
// Call this directly before the operation under test: the next heap allocation of any kind uses it
// up, so strings needed for the setup must exist already.
void failNextHeapAlloc() { platformCounters().failHeapAllocAt = heapAllocs() + 1; }

// Clears a pending allocation failure on every path out of a test.
class HostStringHeap : public ::testing::Test {
protected:
    void TearDown() override { platformCounters().failHeapAllocAt = 0; }
};

TEST_F(HostStringHeap, FailedAllocations) {
    // The state after a failure depends on the operation. Assignment loses the old text and append
    // keeps it, yet both set modified. A failed construction or format leaves modified 0, and a
    // failed copy still takes the 1 of its source.
    struct Case {
        const char* what;
        State (*run)();
        State after;
    } cases[] = {
        {"construct",
         [] {
             failNextHeapAlloc();
             HostString s("abc");
             return stateOf(s);
         },
         {"", 0, 0}},
        {"copy",
         [] {
             HostString source("abc");
             failNextHeapAlloc();
             HostString s(source);
             return stateOf(s);
         },
         {"", 0, 1}},
        {"assign drops the old text",
         [] {
             HostString s("abc");
             s.modified = 0;
             failNextHeapAlloc();
             s = "xyz";
             return stateOf(s);
         },
         {"", 0, 1}},
        {"format",
         [] {
             HostString s("abc");
             failNextHeapAlloc();
             s.format("%i", 5);
             return stateOf(s);
         },
         {"", 0, 0}},
        {"append keeps the text",
         [] {
             HostString s("abc");
             s.modified = 0;
             failNextHeapAlloc();
             s.append("x");
             return stateOf(s);
         },
         {"abc", 1, 1}},
        {"append to empty",
         [] {
             HostString s;
             failNextHeapAlloc();
             s.append("x");
             return stateOf(s);
         },
         {"", 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.after);
        // A case that made no allocation would leave the failure pending, and it would then strike
        // the setup of the next case.
        platformCounters().failHeapAllocAt = 0;
    }
}

// Each change makes one buffer of the new length and releases the old; an empty text costs
// nothing, except through format.
TEST_F(HostStringHeap, OneAllocationPerChange) {
    uint64_t allocs = heapAllocs(), frees = heapFrees();
    {
        HostString s(""), t;
        t = "";
        t.append("");
        EXPECT_EQ(heapAllocs(), allocs);
        s = "abc";
        s = "defg";
        s.append("h");
        s.format("%s", "");
        // The four allocations are "abc", "defg", "defgh" and the buffer that format makes for its
        // empty text. The first three buffers were each released when the next replaced them; the
        // fourth goes when s is destroyed, and t never had one.
        EXPECT_EQ(heapAllocs(), allocs + 4);
        EXPECT_EQ(heapFrees(), frees + 3);
    }
    EXPECT_EQ(heapFrees(), frees + 4);
}

// Destruction frees only what the string owns, including a buffer the host allocated.
TEST_F(HostStringHeap, DestructionFreesOnlyOwnedBuffers) {
    static char hostText[] = "host";
    struct Case {
        const char* what;
        void (*fill)(HostString& s);
        uint64_t frees;
    } cases[] = {
        {"own buffer", [](HostString& s) { s = "abc"; }, 1},
        {"host's heap buffer, owned",
         [](HostString& s) {
             // The buffer comes from the process heap, as the string will release it there. Its 5
             // bytes are the four letters and the terminating zero.
             s.data = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, 5));
             memcpy(s.data, "host", 5);
             s.owned = 1;
         },
         1},
        {"host's static text, not owned", [](HostString& s) { s.data = hostText; }, 0},
        {"owned but NULL data",
         [](HostString& s) {
             // The owned flag alone must not lead to a free: with NULL data there is nothing to
             // release.
             s.data = nullptr;
             s.owned = 1;
         },
         0},
        {"empty", [](HostString&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t before;
        {
            HostString s;
            c.fill(s);
            // Taken after the fill and before the scope ends, so that only the destructor's frees
            // are counted.
            before = heapFrees();
        }
        EXPECT_EQ(heapFrees(), before + c.frees);
    }
    uint64_t before = heapFrees();
    freeText(nullptr);
    EXPECT_EQ(heapFrees(), before);
    freeText(static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, 1)));
    EXPECT_EQ(heapFrees(), before + 1);
}

}  // namespace
