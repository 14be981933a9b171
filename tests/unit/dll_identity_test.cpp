// The identity exports answer without any prior call.
#include "dll_identity.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DllIdentity, NameAndVersion) {
    EXPECT_STREQ(scdll_DLLName(), "Export to Tavimor");
    EXPECT_EQ(scdll_DLLVersion(), TAVIMOR_VERSION);
}
