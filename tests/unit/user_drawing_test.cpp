// Tests of UserDrawing: the constructor's defaults and what destruction frees.
#include "user_drawing.h"
#include "dll_identity.h"
#include "platform.h"
#include "platform_counters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Lets floats be compared by bit pattern, so that a default must match exactly; memcpy is the
// defined way to read those bits.
uint32_t bitsOf(float f) {
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

void expectFreshText(const HostString& s) {
    // These compare addresses, not characters: a fresh text points at the one shared empty text
    // and does not own it, so its release must skip it.
    EXPECT_EQ(s.data, hostEmptyText);
    EXPECT_EQ(s.emptyText, hostEmptyText);
    EXPECT_EQ(s.owned, 0);
    EXPECT_EQ(s.modified, 0);
}

TEST(UserDrawing, ConstructorDefaults) {
    UserDrawing d;
    EXPECT_EQ(bitsOf(d.price1), 0x00800000u);
    EXPECT_EQ(bitsOf(d.price2), 0x00800000u);
    EXPECT_EQ(static_cast<uint32_t>(d.lineColor), 0xff000000u);
    EXPECT_EQ(static_cast<uint32_t>(d.secondColor), 0xff000000u);
    EXPECT_EQ(d.dllVersion, dllVersionNumber);
    EXPECT_EQ(d.hostHeader, 1000);
    EXPECT_EQ(d.hostStyle, 3);
    expectFreshText(d.text);
    expectFreshText(d.auxText1);
    expectFreshText(d.auxText2);
}

uint64_t heapFrees() { return platformCounters().heapFrees; }

// A text as the host writes it: its own process-heap copy, owned.
void hostFills(HostString& s, const char* text) {
    // One byte more for the terminator. The old data pointer is overwritten without a release, so
    // use this on a fresh text only.
    size_t n = strlen(text) + 1;
    s.data = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, n));
    memcpy(s.data, text, n);
    s.owned = 1;
}

TEST(UserDrawingHeap, AnUnusedRecordReleasesNothing) {
    uint64_t frees = heapFrees();
    { UserDrawing d; }
    EXPECT_EQ(heapFrees(), frees);
}

// Each text is released by the HostString rule: owned and non-NULL only.
TEST(UserDrawingHeap, DestructionFreesTheOwnedTexts) {
    static char hostStatic[] = "static";
    struct Case {
        const char* what;
        void (*fill)(UserDrawing& d);
        uint64_t frees;
    } cases[] = {
        {"all three owned",
         [](UserDrawing& d) {
             hostFills(d.text, "support");
             hostFills(d.auxText1, "a");
             hostFills(d.auxText2, "b");
         },
         3},
        {"owned, owned with NULL data, unowned",
         [](UserDrawing& d) {
             hostFills(d.text, "support");
             d.auxText1.data = nullptr;
             d.auxText1.owned = 1;
             d.auxText2.data = hostStatic;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alignas(UserDrawing) unsigned char storage[sizeof(UserDrawing)];
        UserDrawing* d = new (storage) UserDrawing;
        c.fill(*d);
        uint64_t frees = heapFrees();
        d->~UserDrawing();
        EXPECT_EQ(heapFrees(), frees + c.frees);
    }
}

}  // namespace
