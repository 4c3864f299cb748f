// A test program that ends in each of the ways the Wine wrapper (cmake/wine-run.sh) must judge: the test of the
// wrapper runs it with --gtest_filter picking the tests and --ending picking how the process ends after them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

// The value of the argument --name=value, or null.
const char* Argument(const char* name) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < __argc; ++i) {
        const char* arg = __argv[i];
        if (std::strncmp(arg, name, length) == 0 && arg[length] == '=')
            return arg + length + 1;
    }
    return nullptr;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Create(const std::string& path) {
    if (FILE* file = std::fopen(path.c_str(), "w"))
        std::fclose(file);
}

// --first-run-ends=abort|exit7 with --runs=FILE: a static initialiser ends the process before main, on the first
// run only (FILE counts the runs), as a crash of ours that a retry would hide.
struct EndsTheFirstRun {
    EndsTheFirstRun() {
        const char* ending = Argument("--first-run-ends");
        const char* runs = Argument("--runs");
        if (ending == nullptr || runs == nullptr)
            return;
        int count = 0;
        if (FILE* file = std::fopen(runs, "r")) {
            if (std::fscanf(file, "%d", &count) != 1)
                count = 0;
            std::fclose(file);
        }
        if (FILE* file = std::fopen(runs, "w")) {
            std::fprintf(file, "%d\n", count + 1);
            std::fclose(file);
        }
        if (count > 0)
            return;
        if (std::strcmp(ending, "abort") == 0)
            std::abort();
        if (std::strcmp(ending, "exit7") == 0)
            std::_Exit(7);
    }
} endsTheFirstRun;

enum class Ending { Normal, PageFault, UnfinishedLineThenPageFault, Abort, Terminate, Exit3 };
Ending ending = Ending::Normal;

void PageFault() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Static destructors run after gtest has printed its summary and written its report.
struct EndsTheProcess {
    ~EndsTheProcess() {
        switch (ending) {
        case Ending::Normal:
            break;
        case Ending::PageFault:
            PageFault();
            break;
        case Ending::UnfinishedLineThenPageFault:
            std::fputs("a line the crash cuts short: ", stderr);
            std::fflush(stderr);
            PageFault();
            break;
        case Ending::Abort:
            std::abort();
        case Ending::Terminate:
            std::terminate();
        case Ending::Exit3:
            std::_Exit(3);
        }
    }
} endsTheProcess;

// --leave-child=DIR: the probe starts a copy of itself that inherits its standard handles and lives on after it,
// until the file DIR/child-may-end appears (or 30 s have passed), or with --child-ends-after=MS for MS ms after it
// started. The copy marks DIR/child-started, then, as it ends, prints what would fail a test of its own (a failure
// on stdout, Wine's crash line on stderr) and marks DIR/child-ended.
bool LeaveChild(const std::string& dir) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    std::wstring line = L"\"" + std::wstring(self) + L"\" --child-holds=" + std::wstring(dir.begin(), dir.end());
    if (const char* after = Argument("--child-ends-after"))
        line += L" --child-ends-after=" + std::wstring(after, after + std::strlen(after));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 600 && !Exists(dir + "/child-started"); ++i)
        Sleep(50);
    return Exists(dir + "/child-started");
}

int HoldStandardHandles(const std::string& dir) {
    Create(dir + "/child-started");
    if (const char* after = Argument("--child-ends-after")) {
        Sleep(static_cast<DWORD>(std::strtoul(after, nullptr, 10)));
    } else {
        for (int i = 0; i < 600 && !Exists(dir + "/child-may-end"); ++i)
            Sleep(50);
    }
    std::printf("[  FAILED  ] Child.Ends (printed by the process the test left behind)\n");
    std::fflush(stdout);
    std::fprintf(stderr, "wine: Unhandled page fault on read access to 0000000000000000 at address 0000000140001000 "
                         "(thread 0100), starting debugger... (printed by the process the test left behind)\n");
    std::fflush(stderr);
    Create(dir + "/child-ended");
    return 0;
}

struct EnvironmentTearDownFails : testing::Environment {
    void TearDown() override { ADD_FAILURE() << "the environment's tear-down failed"; }
};

TEST(Passes, Passes) {
    SUCCEED();
}

TEST(QuotesAFailure, Passes) {
    std::printf("a passing test may quote gtest's \"[  FAILED  ]\" in a message\n");
}

TEST(Fails, Fails) {
    ADD_FAILURE() << "the test failed";
}

TEST(SaysSkipped, Fails) {
    std::printf("wine-run: skipped\n");
    ADD_FAILURE() << "the test failed after printing what looks like a skip";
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
    if (const char* dir = Argument("--child-holds"))
        return HoldStandardHandles(dir);
    if (const char* value = Argument("--ending")) {
        const std::string name = value;
        if (name == "page-fault")
            ending = Ending::PageFault;
        else if (name == "unfinished-line-then-page-fault")
            ending = Ending::UnfinishedLineThenPageFault;
        else if (name == "abort")
            ending = Ending::Abort;
        else if (name == "terminate")
            ending = Ending::Terminate;
        else if (name == "exit3")
            ending = Ending::Exit3;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--environment-tear-down-fails") == 0)
            testing::AddGlobalTestEnvironment(new EnvironmentTearDownFails);
    }
    const int status = RUN_ALL_TESTS();
    const char* dir = Argument("--leave-child");
    if (dir != nullptr && !LeaveChild(dir)) {
        std::fprintf(stderr, "the probe could not leave a child behind\n");
        return 1;
    }
    return status;
}
