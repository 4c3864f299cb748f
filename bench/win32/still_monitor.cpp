// A still monitor from outside under Wine: the real program, TavloMonitor.exe, left alone on its desk list as a
// user leaves it, its CPU time per wall second over 30 s in two states: no desk announcing, and 30 desks each
// announcing once a second (the native test desk, each from its own loopback address, to the program's port 8810)
// once the log is full. Every announcement writes a log line of about 85 bytes, so the log reaches its 16384 bytes
// within 7 s; the measurement starts 15 s after all 30 are listed.
//
// Beside it, in the same Wine prefix, on the same display and over the same 30 s, three floors: Wine's notepad, idle,
// started after the program (so notepad has the focus and its caret blinks, as in the runs that set the goals); a
// window of this driver whose only work is a timer of 25 ms, the period of the Watch window's tick, which runs
// whether or not that window is shown: what Wine charges for that tick alone; and a window of this driver that
// receives the same announcements from 30 more desks of the native test desk on a port of its own, read as the
// program reads them (WSAAsyncSelect, then recvfrom until WSAEWOULDBLOCK) and nothing else: what Wine charges
// for the datagrams alone.
//
// Goals: with no desk at most 2x notepad; with 30 desks at most 1.5x the program's own figure with no desk.
//
// Usage: bench_win32_still_monitor [--rounds N] [--before DIR], 1 round by default. It measures TavloMonitor.exe
// from its own folder; DIR, or the environment variable TAVLO_BENCH_BEFORE, names another build's bin folder (a
// Windows path, or a Unix path under Wine's Z: drive) whose program is measured in turn as "before". Each program
// runs alone, since both would listen on port 8810, and the next starts once the desks have stopped. Hold the Wine
// lock, or run where no other program listens on port 8810.
//
// Measured 2026-12-16 under Wine 8.0 on Xvfb (24-bit), x86_64, 8 cores, AMD EPYC, RelWithDebInfo, in a network of
// its own, load 0.2 to 0.7: main at b6158a1 as "before" and this code taking turns, 2 rounds,
// percent of a core:
//                      no desk   notepad   ratio   30 desks   ratio (more)    25 ms timer   datagrams alone
//   before, round 1    0.80      0.10      8.0x    3.10       3.9x (+2.30)    0.43          0.43
//   after,  round 1    0.77      0.13      5.8x    1.17       1.5x (+0.40)    0.47          0.43
//   before, round 2    0.73      0.10      7.3x    2.97       4.1x (+2.23)    0.37          0.50
//   after,  round 2    0.67      0.10      6.7x    1.33       2.0x (+0.67)    0.40          0.40
// Before, the hidden log page copied the whole log into its edit control every second that the log changed: Wine
// lays the text out again a line at a time, and every font selection there asked Xlib for a default that, on a
// display without a resource database, it reads from the home folder's files anew (a uname and two failed opens
// each time, a few times a line). The message loop also asked the wineserver at every message whether the queue was
// empty: while idle, 126 server requests, 42 waits and 42 yields a second before, 84, 42 and none now (strace). What is
// left is Wine's price for what the program must do. With no desk the program costs the 25 ms timer alone and 0.2-0.3 %
// more: the Watch window's tick runs whether or not the window is shown, and no visible button shows it. The same build
// with that timer left out, as an experiment: no desk 0.03 %, 30 desks 0.83 %. With 30 desks the program adds about
// what the datagrams alone cost, so its ratio to its own figure with no desk stays at 1.5-2x (at load 3 to 5,
// before 1.33 / 3.50 %, now 1.07 / 2.50 %). Again later that day, the program unchanged, once the tests' displays
// had changed (load 1 to 5, 1 round): no desk 0.73 % against notepad 0.13 %, 5.5x; 30 desks 1.33 %, 1.82x; the
// timer alone 0.40 %, the datagrams alone 0.47 %.
#include "bench/win32/BenchClock.h"
#include "bench/win32/BenchProcess.h"
#include "tests/support/win32/MonitorProcess.h"
#include "tests/support/win32/TestDesk.h"

#include <winsock2.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
const double kMeasureMs = 30000;
const DWORD kSettleMs = 5000;
const int kDesks = 30;
const DWORD kListedWithinMs = 20000;
const DWORD kFillMs = 15000;
// Long enough to be listed, fill the log and be measured; the desks then stop by themselves.
const int kDeskSeconds = (int)((kListedWithinMs + kFillMs + kMeasureMs) / 1000) + 10;
const UINT kWatchTickMs = 25;

// A process this driver starts and ends.
class CChild {
public:
    ~CChild() {
        if (m_process.hProcess) {
            ::TerminateProcess(m_process.hProcess, 0);
            ::WaitForSingleObject(m_process.hProcess, 5000);
            ::CloseHandle(m_process.hProcess);
            ::CloseHandle(m_process.hThread);
        }
    }
    bool Start(std::string commandLine) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &m_process)) {
            return false;
        }
        ::WaitForInputIdle(m_process.hProcess, 10000);
        return true;
    }
    DWORD Id() const { return m_process.dwProcessId; }

private:
    PROCESS_INFORMATION m_process = {};
};

// The watch tick's floor: a window with a timer and nothing else.
int RunTimerWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavloStillTimer";
    ::RegisterClassA(&wc);
    HWND window = ::CreateWindowExA(0, wc.lpszClassName, "Timer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                    wc.hInstance, nullptr);
    if (!window || !::SetTimer(window, 1, kWatchTickMs, nullptr)) {
        return 1;
    }
    MSG msg;
    // WM_TIMER goes to DefWindowProc, which does nothing with it; the driver ends this process.
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::DispatchMessageA(&msg);
    }
    return 0;
}

// The datagrams' floor: a window that reads every datagram that reaches port, as the listener does, and does
// nothing with it.
const UINT kReceiveNotify = WM_APP + 1;
SOCKET g_socket = INVALID_SOCKET;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kReceiveNotify) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    char datagram[16384];
    for (int i = 0; i < 64; ++i) {
        sockaddr_in from = {};
        int length = sizeof from;
        if (::recvfrom(g_socket, datagram, sizeof datagram, 0, (sockaddr*)&from, &length) == SOCKET_ERROR &&
            ::WSAGetLastError() != WSAEMSGSIZE) {
            break;
        }
    }
    return 0;
}

int RunReceiverWindow(int port) {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        return 1;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavloStillReceiver";
    ::RegisterClassA(&wc);
    HWND window = ::CreateWindowExA(0, wc.lpszClassName, "Receiver", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    nullptr, wc.hInstance, nullptr);
    g_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((u_short)port);
    if (!window || g_socket == INVALID_SOCKET || ::bind(g_socket, (sockaddr*)&address, sizeof address) != 0 ||
        ::WSAAsyncSelect(g_socket, window, kReceiveNotify, FD_READ) != 0) {
        return 1;
    }
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::DispatchMessageA(&msg);
    }
    return 0;
}

// A UDP port that no socket holds now, for the receiver.
int FreeUdpPort() {
    SOCKET s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    int length = sizeof address;
    int port = 0;
    if (s != INVALID_SOCKET && ::bind(s, (sockaddr*)&address, sizeof address) == 0 &&
        ::getsockname(s, (sockaddr*)&address, &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (s != INVALID_SOCKET) {
        ::closesocket(s);
    }
    return port;
}

// Percent of a core that each process used over the same wall time.
struct Sample {
    double program = 0, notepad = 0, timer = 0, receiver = 0;
};

Sample Measure(DWORD program, DWORD notepad, DWORD timer, DWORD receiver) {
    const DWORD ids[] = {program, notepad, timer, receiver};
    const int count = 4;
    double from[count];
    for (int i = 0; i < count; ++i) {
        from[i] = ProcessCpuMs(ids[i]);
    }
    const double start = BenchNow();
    ::Sleep((DWORD)kMeasureMs);
    const double wall = BenchNow() - start;
    double percent[count];
    for (int i = 0; i < count; ++i) {
        percent[i] = (ProcessCpuMs(ids[i]) - from[i]) * 100.0 / wall;
    }
    return {percent[0], percent[1], percent[2], percent[3]};
}

std::string Load() {
    char text[64] = {};
    if (FILE* f = fopen("Z:\\proc\\loadavg", "r")) {
        if (!fgets(text, sizeof text, f)) {
            text[0] = '\0';
        }
        fclose(f);
    }
    std::string load(text);
    // The three averages only.
    for (int field = 0, i = 0; i < (int)load.size(); ++i) {
        if (load[i] == ' ' && ++field == 3) {
            return load.substr(0, i);
        }
    }
    return load;
}

int ListedDesks(const testsupport::CMonitorProcess& monitor) {
    HWND list = monitor.DeskList();
    return list ? (int)monitor.ListRows(list).size() : -1;
}

struct Result {
    Sample still, busy;
    int listedStill = 0, listedBusy = 0;
    std::string loadStill, loadBusy;
};

// One program through both states; false (with the reason printed) when it could not be measured.
bool RunProgram(const std::string& label, const std::string& program, Result& r) {
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    CChild notepad, timer, receiver;
    testsupport::CMonitorProcess monitor;
    const int receiverPort = FreeUdpPort();
    const std::string driver = std::string("\"") + self + "\" ";
    if (!receiverPort || !monitor.Start(20000, program) || !timer.Start(driver + "--timer-window") ||
        !receiver.Start(driver + "--receiver-window " + std::to_string(receiverPort)) ||
        !notepad.Start("notepad.exe")) {
        printf("still monitor, %s: cannot start the program, the floors' windows or notepad\n", label.c_str());
        return false;
    }
    DWORD pid = 0;
    ::GetWindowThreadProcessId(monitor.MainWindow(), &pid);
    if (ProcessCpuMs(pid) < 0 || ProcessCpuMs(notepad.Id()) < 0 || ProcessCpuMs(timer.Id()) < 0 ||
        ProcessCpuMs(receiver.Id()) < 0) {
        printf("still monitor, %s: the processes' times cannot be read\n", label.c_str());
        return false;
    }
    monitor.WaitIdle();
    ::Sleep(kSettleMs);
    r.loadStill = Load();
    r.still = Measure(pid, notepad.Id(), timer.Id(), receiver.Id());
    r.listedStill = ListedDesks(monitor);

    const double desksFrom = BenchNow();
    const std::string desks = "--desks " + std::to_string(kDesks) + " --duration " + std::to_string(kDeskSeconds) +
                              " --name \"Still Bench Desk\"";
    if (!testsupport::StartNativeTestDesk(desks) ||
        !testsupport::StartNativeTestDesk(desks + " --udp-port " + std::to_string(receiverPort))) {
        printf("still monitor, %s: cannot start the desks (TAVLO_NATIVE_TESTDESK names the native test desk)\n",
               label.c_str());
        return false;
    }
    while (ListedDesks(monitor) < kDesks && BenchNow() - desksFrom < kListedWithinMs) {
        ::Sleep(200);
    }
    ::Sleep(kFillMs);
    r.loadBusy = Load();
    r.busy = Measure(pid, notepad.Id(), timer.Id(), receiver.Id());
    r.listedBusy = ListedDesks(monitor);
    monitor.Close();
    // The next program starts with no desk announcing.
    const double left = kDeskSeconds * 1000.0 + 2000 - (BenchNow() - desksFrom);
    if (left > 0) {
        ::Sleep((DWORD)left);
    }
    return true;
}

std::string Ratio(double a, double b) {
    char text[32];
    snprintf(text, sizeof text, "%.2fx", b > 0 ? a / b : 0.0);
    return text;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--timer-window") == 0) {
        return RunTimerWindow();
    }
    if (argc == 3 && strcmp(argv[1], "--receiver-window") == 0) {
        return RunReceiverWindow(atoi(argv[2]));
    }
    int rounds = 1;
    std::string before;
    if (!ReadRoundsAndBefore(argc, argv, "bench_win32_still_monitor", 20, rounds, before)) {
        return 2;
    }
    if (!getenv("TAVLO_NATIVE_TESTDESK")) {
        printf("still monitor: skipped, TAVLO_NATIVE_TESTDESK names no native test desk\n");
        return 0;
    }
    WSADATA data;
    if (::WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        printf("still monitor: no Windows Sockets\n");
        return 1;
    }
    struct Program {
        std::string label, path;
    };
    std::vector<Program> programs;
    if (!before.empty()) {
        programs.push_back({"before", WindowsFolder(before) + "TavloMonitor.exe"});
        if (::GetFileAttributesA(programs.back().path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            printf("still monitor: no program at %s\n", programs.back().path.c_str());
            return 1;
        }
    }
    programs.push_back({before.empty() ? "this" : "after", testsupport::TestExecutableFolder() + "TavloMonitor.exe"});
    // Kept until the programs have ended: each writes the profile when it closes.
    testsupport::CProfileGuard profile;
    for (int round = 1; round <= rounds; ++round) {
        for (const Program& p : programs) {
            Result r;
            if (!RunProgram(p.label, p.path, r)) {
                return 1;
            }
            printf("still monitor, %s, round %d: no desk (%d listed, load %s): the program %.2f %% of a core, "
                   "notepad %.2f %%: %s notepad (goal 2x); the 25 ms timer alone %.2f %%\n",
                   p.label.c_str(), round, r.listedStill, r.loadStill.c_str(), r.still.program, r.still.notepad,
                   Ratio(r.still.program, r.still.notepad).c_str(), r.still.timer);
            printf("still monitor, %s, round %d: %d desks (%d listed, load %s): the program %.2f %%: %s its figure "
                   "with no desk (goal 1.5x), %.2f %% more; the datagrams alone %.2f %%; notepad %.2f %%, the timer "
                   "%.2f %%\n",
                   p.label.c_str(), round, kDesks, r.listedBusy, r.loadBusy.c_str(), r.busy.program,
                   Ratio(r.busy.program, r.still.program).c_str(), r.busy.program - r.still.program, r.busy.receiver,
                   r.busy.notepad, r.busy.timer);
            fflush(stdout);
        }
    }
    return 0;
}
