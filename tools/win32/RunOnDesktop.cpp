// run_on_desktop: runs a Windows program on a Wine desktop of its own name, and ends it with itself.
//   run_on_desktop DESKTOP [--started FILE] PROGRAM [ARGUMENTS...]
// Every top-level window of a Wine prefix belongs to a desktop, whose window is held by an explorer.exe that draws
// on the X display of the program that started it. The desktop dies with that display, and every window on it with
// it: so a program shown on a display that may end before the others of its prefix (a virtual display of its own)
// is put on a desktop of that display's own. The program runs in a job that ends it when this process ends, however
// that comes (a signal to this process ends it too); programs it starts itself (the desktop's explorer.exe, which
// may serve other programs on the same desktop) are left out of the job.
// With --started, FILE is created once the program waits for input (its windows, and the settings Wine read as it
// started, are there), or when it has ended before.
// Exits with the program's status; 1, saying why, when it could not be started; 2 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
// One argument, quoted as CommandLineToArgvW reads it back.
void AppendArgument(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) {
        line += L' ';
    }
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\'); // before the closing quote
    line += L'"';
}

int Fail(const char* what) {
    std::fprintf(stderr, "run_on_desktop: %s (error %lu)\n", what, ::GetLastError());
    return 1;
}

void Touch(const wchar_t* file) {
    HANDLE h = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
    }
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    int next = 2;
    const wchar_t* started = nullptr;
    if (argc > 3 && std::wstring(argv[2]) == L"--started") {
        started = argv[3];
        next = 4;
    }
    if (argc <= next || !*argv[1] || std::wstring(argv[1]).find(L'\\') != std::wstring::npos) {
        std::fprintf(stderr, "usage: run_on_desktop DESKTOP [--started FILE] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::wstring desktop = std::wstring(L"WinSta0\\") + argv[1];
    std::wstring line;
    for (int i = next; i < argc; ++i) {
        AppendArgument(line, argv[i]);
    }

    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
    if (!job || !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        return Fail("no job could be made to end the program with this one");
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.lpDesktop = &desktop[0];
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    // Suspended until it is in the job, so that nothing of it runs outside. Debian's Wine, which has no preloader,
    // fails about one start in 5000 with ERROR_INTERNAL_ERROR: the kernel put the new process's heap where
    // Windows' shared user data must go, and the process ended before any of the program ran. Such a start is made
    // again.
    for (int tries = 1;; ++tries) {
        if (::CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                             &process)) {
            break;
        }
        if (::GetLastError() != ERROR_INTERNAL_ERROR || tries == 3) {
            return Fail("the program could not be started");
        }
    }
    if (!::AssignProcessToJobObject(job, process.hProcess)) {
        ::TerminateProcess(process.hProcess, 1);
        return Fail("the program could not be put in the job that ends it with this one");
    }
    ::ResumeThread(process.hThread);
    ::CloseHandle(process.hThread);
    if (started) {
        ::WaitForInputIdle(process.hProcess, 60000);
        Touch(started);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    return (int)status;
}
