// A test program that ends in each of the ways the Wine wrapper (cmake/wine-run.sh) must judge: the test of the
// wrapper runs it with --gtest_filter picking the tests and --ending picking how the process ends after them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

enum class Ending { Normal, PageFault, Abort, Terminate, Exit3 };
Ending ending = Ending::Normal;

// Static destructors run after gtest has printed its summary and written its report.
struct EndsTheProcess {
    ~EndsTheProcess() {
        switch (ending) {
        case Ending::Normal:
            break;
        case Ending::PageFault: {
            volatile int* volatile nowhere = nullptr;
            *nowhere = 1;
            break;
        }
        case Ending::Abort:
            std::abort();
        case Ending::Terminate:
            std::terminate();
        case Ending::Exit3:
            std::_Exit(3);
        }
    }
} endsTheProcess;

struct EnvironmentTearDownFails : testing::Environment {
    void TearDown() override { ADD_FAILURE() << "the environment's tear-down failed"; }
};

TEST(Passes, Passes) {
    SUCCEED();
}

TEST(Fails, Fails) {
    ADD_FAILURE() << "the test failed";
}

TEST(Skips, Skips) {
    GTEST_SKIP() << "the test skipped itself";
}

class SuiteSetUpFails : public testing::Test {
protected:
    static void SetUpTestSuite() { FAIL() << "the suite's set-up failed"; }
};
TEST_F(SuiteSetUpFails, Passes) {
    SUCCEED();
}

class SuiteTearDownFails : public testing::Test {
protected:
    static void TearDownTestSuite() { ADD_FAILURE() << "the suite's tear-down failed"; }
};
TEST_F(SuiteTearDownFails, Passes) {
    SUCCEED();
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--ending=page-fault") == 0)
            ending = Ending::PageFault;
        else if (std::strcmp(arg, "--ending=abort") == 0)
            ending = Ending::Abort;
        else if (std::strcmp(arg, "--ending=terminate") == 0)
            ending = Ending::Terminate;
        else if (std::strcmp(arg, "--ending=exit3") == 0)
            ending = Ending::Exit3;
        else if (std::strcmp(arg, "--environment-tear-down-fails") == 0)
            testing::AddGlobalTestEnvironment(new EnvironmentTearDownFails);
    }
    return RUN_ALL_TESTS();
}
