// <windows.h> before our header: its GetCurrentTime macro must not reach CXTime::GetCurrentTime.
#include <winsock2.h> // mingw wants it before <windows.h>
#include <windows.h>

#include "foundation/XTime.h"

#include <gtest/gtest.h>

TEST(IncludeOrder, WindowsHeaderFirst) {
    EXPECT_EQ(CXTime::GetCurrentTime().GetMilliseconds(), 0);
    EXPECT_GE(CXTime::GetCurrentTime().GetYear(), 2024);
}
