// Our header before <windows.h>: a later <windows.h> must not bring GetCurrentTime's macro back.
#include "foundation/XTime.h"

#include <windows.h>

#include <gtest/gtest.h>

TEST(IncludeOrder, TimeHeaderFirst) {
    EXPECT_EQ(CXTime::GetCurrentTime().GetMilliseconds(), 0);
    EXPECT_GE(CXTime::GetCurrentTime().GetYear(), 2024);
}
