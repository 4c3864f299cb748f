// /dev/full accepts the open and refuses every byte, as a full disk does.
#include "app/LogExport.h"

#include <gtest/gtest.h>

TEST(LogExport, AFullDiskIsAFailure) {
    EXPECT_FALSE(WriteLogFile("/dev/full", CString("10:00:01 - text\r\n")));
}
