// Desk discovery under Wine at the scale of a large show network, in two parts.
//
// Work per event inside the monitor, without the socket: the program's main dialog on the desk list page (its
// listener fed datagrams directly, the event log and the log page following it as in the program), wall time per
// desk added, per announcement that only refreshes a desk, per announcement of one desk renaming itself every
// time, and per desk when all of them leave in one tick; at 500 and 2000 desks, which should cost the same.
//
// The whole process: the native test desk announces 500, then 2000 desks, each once a second from its own
// loopback address (a Wine process cannot send from 127.0.0.2 and up, so TAVLO_NATIVE_TESTDESK names the Linux
// build). Each size plays at the same time against two processes started from this driver: the monitor (the main
// dialog as above, its listener on a port of its own, fed by its socket) and the floor, a window that takes the same
// datagrams through WSAAsyncSelect and recvfrom and does nothing else. Each measures its own CPU time per wall
// second over 30 s once every desk has been listed (or, failing that, after 60 s); the driver prints both, their
// ratio, and the monitor's growth from 500 to 2000 desks (4x the datagrams).
//
// Measured under Wine 8.0 in a virtual machine, x86_64, 8 cores (load about 1.5), AMD EPYC (`make bench`):
//   work per event, wall us at 500 / 2000 desks: add 341 / 351, refresh 1.9 / 2.3, rename 384 / 479, leave 40 / 20
//   processes, CPU per wall second: 500 desks monitor 16.4 %, floor 12.7 %: 1.29x; 2000 desks monitor 35.8 %,
//     floor 32.1 %: 1.12x; the monitor at 2000 desks 2.19x its time at 500
// Before records were found through an index, Wine's list view drew every row change, and the log's time stamp
// came from the C library's time():
//   work per event at 500 / 2000 desks: add 16662 / 12546, refresh 18.8 / 38.6, rename 30708 / 29460,
//     leave 18037 / 15659
//   processes: 500 desks monitor 16.3 %, floor 11.1 %: 1.47x; 2000 desks monitor 42.7 %, floor 35.6 %: 1.20x;
//     2.63x from 500 to 2000
// Here waking a Wine process for a datagram costs about 250 us of CPU (the floor), so the processes' ratios stay
// small; most of what the monitor added then was the log page copying the 16 KB log into its edit control once a
// second (about 15 to 20 ms), which it now does only while the page is shown (below).
// Once a hold on reading got a timer of its own to end it, main at 24482ea against this code, in turn, on
// 2026-12-15 at load about 1: refresh per datagram 2.31 / 1.90 us -> 2.19 / 1.95 us at 500 / 2000 desks; the
// processes 1.31x / 1.09x the floor -> 1.34x / 1.11x: the same within the spread of runs.
// Once the log page wrote its view only while shown and the message loop stopped asking at every message whether
// its queue was empty, main at b6158a1 against this code, in turn, 2 rounds, on 2026-12-16 at load about 1, same
// machine: work per event at 500 / 2000 desks the same within the spread (add about 500 us, refresh 3 to 4 us);
// processes at 500 desks 2.90x / 3.14x the floor -> 1.36x / 1.36x (monitor 12.9 / 13.3 % -> 5.7 / 5.4 %, floor
// about 4.2 %); at 2000 desks 3.36x / 3.76x -> 3.25x / 3.57x (monitor about 30 % both, floor about 8 %: on this
// day's machine the floor at 2000 datagrams a second was a quarter of the 32 % above, the monitor's own cost was
// not). Again later that day, the program unchanged, once the tests' displays had changed (load 1 to 5): 500 desks
// monitor 4.29 %, floor 2.99 %: 1.43x; 2000 desks 9.45 %, 7.15 %: 1.32x; refresh 2.85 / 2.74 us.
#include "app/win32/MainDlg.h"
#include "bench/LocateDatagram.h"
#include "foundation/XTime.h"
#include "framework/win32/Afx.h"
#include "resources/resource.h"
#include "tests/support/win32/TestDesk.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
const int kSizes[] = {500, 2000};
const int kMeasureSeconds = 30;
// The measurement starts this long after every desk is listed, or after the limit when they never all are.
const DWORD kSettleMs = 2000;
const DWORD kWarmUpLimitMs = 60000;
const DWORD kCheckMs = 100;
// As the listener: datagrams read per read notification, and the bytes looked at.
const int kReadsPerNotification = 64;
const int kDatagramSize = 16384;
const UINT kFloorNotify = WM_APP + 1;

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        return 0;
    }
    auto ms = [](const FILETIME& t) { return (double)(((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

void PumpPending() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The program's main dialog on a private profile, shown on the desk list page, its listener on a port the system
// picks.
class CMonitorWindow {
public:
    ~CMonitorWindow() {
        if (m_dialog) {
            m_dialog->DestroyWindow();
            delete m_dialog;
        }
        if (*m_profile) {
            ::DeleteFileA(m_profile);
        }
    }
    bool Create() {
        char folder[MAX_PATH] = {};
        if (!::GetTempPathA(MAX_PATH, folder) || !::GetTempFileNameA(folder, "tvb", 0, m_profile)) {
            return false;
        }
        m_app.SetProfilePath(m_profile);
        if (!AfxSocketInit() || !AfxInitRichEdit()) {
            return false;
        }
        m_dialog = new CMainDlg(nullptr, 0);
        m_app.m_pMainWnd = m_dialog;
        if (!m_dialog->Create(IDD_MAIN_DIALOG)) {
            return false;
        }
        m_dialog->ShowWindow(SW_SHOW);
        return true;
    }
    CMainDlg& Dialog() { return *m_dialog; }

private:
    CWinApp m_app{"TavloDiscoveryBench"};
    char m_profile[MAX_PATH] = {};
    CMainDlg* m_dialog = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------
// Work per event inside the monitor.

DWORD g_tick = 100000;
DWORD BenchTick() {
    return g_tick;
}

struct EventCosts {
    double addUs = 0, refreshUs = 0, renameUs = 0, leaveUs = 0;
};

// Wall time per event of work(i) for i in [0, count), with the queued messages handled after every 64 of them,
// as after a read notification.
double PerEventUs(int count, const std::function<void(int)>& work) {
    const double start = NowMs();
    for (int i = 0; i < count; ++i) {
        work(i);
        if (i % kReadsPerNotification == kReadsPerNotification - 1) {
            PumpPending();
        }
    }
    PumpPending();
    return (NowMs() - start) * 1000.0 / count;
}

bool MeasureEvents(int desks, EventCosts& costs) {
    // The clock stands still, so no desk ages out however long a step takes.
    SetTickSourceForTest(BenchTick);
    CMonitorWindow monitor;
    if (!monitor.Create()) {
        SetTickSourceForTest(nullptr);
        return false;
    }
    PumpPending();
    CListener& listener = monitor.Dialog().GetListener();
    std::vector<std::string> addresses;
    std::vector<std::vector<BYTE>> datagrams;
    for (int i = 0; i < desks; ++i) {
        const int host = 2 + i;
        addresses.push_back("127.0." + std::to_string(host >> 8) + "." + std::to_string(host & 255));
        datagrams.push_back(LocateDatagram("Bench Desk " + std::to_string(i + 1)));
    }
    CRemoteNetworkPacket packet;
    auto announce = [&](const std::vector<BYTE>& bytes, const std::string& from) {
        packet.Assign((DWORD)bytes.size(), bytes.data(), 0, 0);
        listener.OnLocateMessage(&packet, from.c_str(), 50000);
    };
    costs.addUs = PerEventUs(desks, [&](int i) { announce(datagrams[i], addresses[i]); });
    // As many refreshes at every size, so that the log page's refresh once a second weighs the same.
    const int refreshes = 100000;
    costs.refreshUs = PerEventUs(refreshes, [&](int i) { announce(datagrams[i % desks], addresses[i % desks]); });
    const int renames = 500;
    std::vector<std::vector<BYTE>> renamed;
    for (int i = 0; i < renames; ++i) {
        renamed.push_back(LocateDatagram("Renamed " + std::to_string(i)));
    }
    costs.renameUs = PerEventUs(renames, [&](int i) { announce(renamed[i], addresses[desks / 2]); });
    const bool allListed = listener.GetDeskList().GetCount() == desks;
    g_tick += 9000;
    costs.leaveUs = PerEventUs(1, [&](int) { listener.OnTick(); }) / desks;
    const bool allLeft = listener.GetDeskList().GetCount() == 0;
    SetTickSourceForTest(nullptr);
    return allListed && allLeft;
}

// ---------------------------------------------------------------------------------------------------------------
// The whole process: a receiver reports "port P", waits until every desk has been seen, then reports
// "cpu MS wall MS datagrams N ticks N desks N".

class CReceiver {
public:
    virtual ~CReceiver() = default;
    virtual bool Start(UINT& port) = 0;
    virtual int Desks() const = 0;
    virtual unsigned long Datagrams() const = 0;
};

// The floor: one window, one socket, recvfrom and nothing else.
class CFloor : public CReceiver {
public:
    ~CFloor() override {
        if (m_socket != INVALID_SOCKET) {
            ::closesocket(m_socket);
        }
        if (m_window) {
            ::DestroyWindow(m_window);
        }
    }
    bool Start(UINT& port) override {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "TavloDiscoveryFloor";
        ::RegisterClassA(&wc);
        m_window = ::CreateWindowExA(0, wc.lpszClassName, "Floor", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                     nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrA(m_window, GWLP_USERDATA, (LONG_PTR)this);
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        int length = sizeof sa;
        if (!m_window || m_socket == INVALID_SOCKET || ::bind(m_socket, (sockaddr*)&sa, sizeof sa) != 0 ||
            ::getsockname(m_socket, (sockaddr*)&sa, &length) != 0 ||
            ::WSAAsyncSelect(m_socket, m_window, kFloorNotify, FD_READ) != 0) {
            return false;
        }
        port = ntohs(sa.sin_port);
        return true;
    }
    // Senders are not told apart: a full round of datagrams stands for every desk seen.
    int Desks() const override { return (int)m_datagrams; }
    unsigned long Datagrams() const override { return m_datagrams; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kFloorNotify) {
            reinterpret_cast<CFloor*>(::GetWindowLongPtrA(window, GWLP_USERDATA))->OnReceive();
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    void OnReceive() {
        for (int i = 0; i < kReadsPerNotification; ++i) {
            sockaddr_in from = {};
            int length = sizeof from;
            if (::recvfrom(m_socket, m_buffer, sizeof m_buffer, 0, (sockaddr*)&from, &length) == SOCKET_ERROR) {
                if (::WSAGetLastError() == WSAEMSGSIZE) {
                    continue;
                }
                break;
            }
            ++m_datagrams;
        }
    }

    HWND m_window = nullptr;
    SOCKET m_socket = INVALID_SOCKET;
    unsigned long m_datagrams = 0;
    char m_buffer[kDatagramSize];
};

class CMonitor : public CReceiver {
public:
    bool Start(UINT& port) override {
        CString address;
        return m_window.Create() && m_window.Dialog().GetListener().GetSocket().GetSockName(address, port) && port != 0;
    }
    int Desks() const override { return Dialog().GetListener().GetDeskList().GetCount(); }
    // Every datagram that reaches the listener writes one log line.
    unsigned long Datagrams() const override { return Dialog().GetLog().GetChangeCount(); }

private:
    CMainDlg& Dialog() const { return const_cast<CMonitorWindow&>(m_window).Dialog(); }
    CMonitorWindow m_window;
};

// The measurement runs on the user-interface thread, prompted by a thread of its own: a steady stream of datagrams
// can keep a read notification always queued, and WM_TIMER comes only when no posted message waits, while
// posted messages take their turn. A window timer counts the ticks that still arrive.
const UINT kCheckMessage = WM_APP + 2;
const UINT kProbeTimerMs = 250;

struct Measurement {
    CReceiver* receiver = nullptr;
    HWND control = nullptr;
    int desks = 0;
    double startMs = 0, allSeenMs = 0, measureFromMs = 0;
    double cpuFrom = 0;
    unsigned long datagramsFrom = 0, ticksFrom = 0, ticks = 0;
    volatile BOOL stop = FALSE;
    bool measuring = false;
    double cpuMs = 0, wallMs = 0;
    unsigned long datagrams = 0, measuredTicks = 0;
};
Measurement g_measurement;

void Check() {
    Measurement& m = g_measurement;
    const double now = NowMs();
    if (!m.measuring) {
        if (m.allSeenMs == 0 && m.receiver->Desks() >= m.desks) {
            m.allSeenMs = now;
        }
        if ((m.allSeenMs != 0 && now - m.allSeenMs >= kSettleMs) || now - m.startMs > kWarmUpLimitMs) {
            m.measuring = true;
            m.measureFromMs = now;
            m.cpuFrom = ProcessCpuMs();
            m.datagramsFrom = m.receiver->Datagrams();
            m.ticksFrom = m.ticks;
        }
        return;
    }
    if (now - m.measureFromMs >= kMeasureSeconds * 1000.0) {
        m.cpuMs = ProcessCpuMs() - m.cpuFrom;
        m.wallMs = now - m.measureFromMs;
        m.datagrams = m.receiver->Datagrams() - m.datagramsFrom;
        m.measuredTicks = m.ticks - m.ticksFrom;
        m.stop = TRUE;
    }
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCheckMessage) {
        Check();
        return 0;
    }
    if (message == WM_TIMER) {
        ++g_measurement.ticks;
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI Prompter(void*) {
    while (!g_measurement.stop) {
        ::Sleep(kCheckMs);
        ::PostMessageA(g_measurement.control, kCheckMessage, 0, 0);
    }
    return 0;
}

int RunReceiver(bool floor, int desks) {
    WSADATA data;
    ::WSAStartup(MAKEWORD(1, 1), &data);
    std::unique_ptr<CReceiver> receiver;
    if (floor) {
        receiver = std::make_unique<CFloor>();
    } else {
        receiver = std::make_unique<CMonitor>();
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ControlProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavloDiscoveryBenchControl";
    ::RegisterClassA(&wc);
    Measurement& m = g_measurement;
    m.control = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    UINT port = 0;
    if (!m.control || !receiver->Start(port)) {
        printf("failed\n");
        return 1;
    }
    printf("port %u\n", port);
    fflush(stdout);
    m.receiver = receiver.get();
    m.desks = desks;
    m.startMs = NowMs();
    ::SetTimer(m.control, 1, kProbeTimerMs, nullptr);
    HANDLE prompter = ::CreateThread(nullptr, 0, Prompter, nullptr, 0, nullptr);
    AfxRunMessageLoop(&m.stop);
    ::WaitForSingleObject(prompter, INFINITE);
    ::CloseHandle(prompter);
    printf("cpu %.1f wall %.1f datagrams %lu ticks %lu desks %d\n", m.cpuMs, m.wallMs, m.datagrams, m.measuredTicks,
           receiver->Desks());
    fflush(stdout);
    ::DestroyWindow(m.control);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The driver.

class CChild {
public:
    ~CChild() {
        if (m_output) {
            ::CloseHandle(m_output);
        }
        if (m_process.hProcess) {
            if (::WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0) {
                ::TerminateProcess(m_process.hProcess, 1);
            }
            ::CloseHandle(m_process.hProcess);
            ::CloseHandle(m_process.hThread);
        }
    }
    bool Start(const std::string& arguments) {
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, MAX_PATH);
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!::CreatePipe(&m_output, &write, &inherit, 0)) {
            return false;
        }
        ::SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = write;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::string command = std::string("\"") + self + "\" " + arguments;
        BOOL started =
            ::CreateProcessA(self, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &m_process);
        ::CloseHandle(write);
        return started != FALSE;
    }
    // The child's next line; empty once it has ended.
    std::string ReadLine() {
        std::string line;
        char ch;
        DWORD read = 0;
        while (::ReadFile(m_output, &ch, 1, &read, nullptr) && read == 1 && ch != '\n') {
            line += ch;
        }
        return line;
    }

private:
    HANDLE m_output = nullptr;
    PROCESS_INFORMATION m_process = {};
};

// The desk ends by its duration (Wine gives no handle for a Linux program).
bool StartDesks(int desks, UINT port) {
    const int seconds = (int)(kWarmUpLimitMs + kSettleMs) / 1000 + kMeasureSeconds + 5;
    return testsupport::StartNativeTestDesk("--desks " + std::to_string(desks) + " --udp-port " + std::to_string(port) +
                                            " --duration " + std::to_string(seconds) + " --name \"Bench Desk\"");
}

struct Result {
    bool ok = false;
    double percent = 0; // CPU time per wall time, percent of a core
    double perSecond = 0, ticksPerSecond = 0;
    int desks = 0;
};

Result ParseResult(const std::string& line) {
    Result r;
    double cpu = 0, wall = 0;
    unsigned long datagrams = 0, ticks = 0;
    if (sscanf(line.c_str(), "cpu %lf wall %lf datagrams %lu ticks %lu desks %d", &cpu, &wall, &datagrams, &ticks,
               &r.desks) == 5 &&
        wall > 0) {
        r.ok = true;
        r.percent = cpu * 100.0 / wall;
        r.perSecond = datagrams * 1000.0 / wall;
        r.ticksPerSecond = ticks * 1000.0 / wall;
    }
    return r;
}

void RunEvents() {
    EventCosts at[2];
    for (int i = 0; i < 2; ++i) {
        if (!MeasureEvents(kSizes[i], at[i])) {
            printf("discovery, work per event at %d desks: the desks did not come and go as they should\n", kSizes[i]);
        }
        printf("discovery, work per event at %d desks (wall us): add %.1f, refresh %.2f, rename %.1f, leave %.1f\n",
               kSizes[i], at[i].addUs, at[i].refreshUs, at[i].renameUs, at[i].leaveUs);
        fflush(stdout);
    }
    printf("discovery, work per event at %d desks over %d: add %.2fx, refresh %.2fx, rename %.2fx, leave %.2fx\n",
           kSizes[1], kSizes[0], at[1].addUs / at[0].addUs, at[1].refreshUs / at[0].refreshUs,
           at[1].renameUs / at[0].renameUs, at[1].leaveUs / at[0].leaveUs);
}

int RunProcesses() {
    if (!getenv("TAVLO_NATIVE_TESTDESK")) {
        printf("discovery: the processes are skipped, TAVLO_NATIVE_TESTDESK names no native test desk\n");
        return 0;
    }
    double monitorAt[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int desks = kSizes[i];
        CChild monitor, floor;
        const std::string size = " " + std::to_string(desks);
        if (!monitor.Start("--monitor" + size) || !floor.Start("--floor" + size)) {
            printf("discovery: cannot start the receivers\n");
            return 1;
        }
        UINT monitorPort = 0, floorPort = 0;
        if (sscanf(monitor.ReadLine().c_str(), "port %u", &monitorPort) != 1 ||
            sscanf(floor.ReadLine().c_str(), "port %u", &floorPort) != 1 || !StartDesks(desks, monitorPort) ||
            !StartDesks(desks, floorPort)) {
            printf("discovery: cannot start the desks\n");
            return 1;
        }
        const std::string monitorLine = monitor.ReadLine(), floorLine = floor.ReadLine();
        const Result m = ParseResult(monitorLine), f = ParseResult(floorLine);
        if (!m.ok || !f.ok) {
            printf("discovery, %d desks: not measured (monitor: %s; floor: %s)\n", desks, monitorLine.c_str(),
                   floorLine.c_str());
            return 1;
        }
        monitorAt[i] = m.percent;
        printf("discovery, %d desks for %d s: monitor %.2f %% of a core (%.0f datagrams/s, %.1f timer ticks/s, %d "
               "desks listed), floor %.2f %% (%.0f/s, %.1f ticks/s): %.2fx the floor\n",
               desks, kMeasureSeconds, m.percent, m.perSecond, m.ticksPerSecond, m.desks, f.percent, f.perSecond,
               f.ticksPerSecond, f.percent > 0 ? m.percent / f.percent : 0.0);
        fflush(stdout);
    }
    printf("discovery: the monitor at %d desks takes %.2fx its time at %d desks\n", kSizes[1],
           monitorAt[0] > 0 ? monitorAt[1] / monitorAt[0] : 0.0, kSizes[0]);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (strcmp(argv[1], "--floor") == 0 || strcmp(argv[1], "--monitor") == 0)) {
        return RunReceiver(strcmp(argv[1], "--floor") == 0, atoi(argv[2]));
    }
    RunEvents();
    return RunProcesses();
}
