// The native test programs' main. A run whose tests skipped themselves, none passing and none failing, ends with
// TAVLO_SKIP_STATUS, which ctest takes as a skip (SKIP_RETURN_CODE): a skip is told by the status alone, never by
// text a test prints.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (status == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0) {
        return TAVLO_SKIP_STATUS;
    }
    return status;
}
