// Ends in each way the native tests' main must tell apart; tests/CMakeLists.txt runs it with a filter per case
// and checks the exit status. Its tests are not discovered: some fail on purpose.
#include <gtest/gtest.h>

#include <cstdio>

TEST(Probe, SkipsItself) {
    GTEST_SKIP() << "skipped";
}

TEST(Probe, PassesPrintingTheSkipText) {
    printf("[  SKIPPED ] only printed\n");
}

class ProbeSetUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FAIL() << "the suite's set-up failed"; }
};

TEST_F(ProbeSetUp, NeverRuns) {}
