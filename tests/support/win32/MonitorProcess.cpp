// The framework brings in winsock2.h, which must come before windows.h.
#include "framework/win32/WinApp.h"

#include "MonitorProcess.h"

#include "resources/resource.h"

#include "MessagePump.h"
#include "ScreenCapture.h"
#include "TestDesk.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {
// Filled in by the caller and read by FindTopLevelProc. processId and caption are the criteria,
// and found stays null when no window matches.
struct TopLevelSearch {
    DWORD processId;
    const char* caption;
    HWND found;
};

BOOL CALLBACK FindTopLevelProc(HWND h, LPARAM lParam) {
    auto* search = reinterpret_cast<TopLevelSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    char text[256] = {};
    ::GetWindowTextA(h, text, sizeof text);
    // A match must belong to the process, be visible and enabled, and have exactly this caption
    // (case-sensitive). Captions are read only up to 255 characters.
    if (pid == search->processId && ::IsWindowVisible(h) && ::IsWindowEnabled(h) &&
        lstrcmpA(text, search->caption) == 0) {
        search->found = h;
        return FALSE;
    }
    return TRUE;
}

struct ControlSearch {
    int id;
    const char* className;
    HWND found;
};

// EnumChildWindows visits every descendant of the root, not only direct children. A null className
// accepts any class; otherwise the class is compared without regard to case. The control's parent
// must be visible.
BOOL CALLBACK FindControlProc(HWND h, LPARAM lParam) {
    auto* search = reinterpret_cast<ControlSearch*>(lParam);
    char name[64] = {};
    ::GetClassNameA(h, name, sizeof name);
    if (::GetDlgCtrlID(h) == search->id && ::IsWindowVisible(::GetParent(h)) &&
        (!search->className || lstrcmpiA(name, search->className) == 0)) {
        search->found = h;
        return FALSE;
    }
    return TRUE;
}

// A block of the program's memory, freed when the object goes.
class CRemoteBlock {
public:
    // Commits read/write memory in the other process, where the list control can read and write
    // it. m_address is null on failure, so callers test Address() first.
    CRemoteBlock(HANDLE process, SIZE_T size) : m_process(process) {
        m_address = ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~CRemoteBlock() {
        if (m_address) {
            ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        }
    }
    BYTE* Address() const { return static_cast<BYTE*>(m_address); }

private:
    HANDLE m_process;
    void* m_address;
};
} // namespace

CMonitorProcess::~CMonitorProcess() {
    if (m_process.hProcess) {
        // A process started by Start and still running is terminated, with a wait of up to 5 s. An
        // attached process is left running. In both cases the handles are closed.
        if (!m_attached && !HasEnded()) {
            ::TerminateProcess(m_process.hProcess, 1);
            ::WaitForSingleObject(m_process.hProcess, 5000);
        }
        ::CloseHandle(m_process.hProcess);
        if (m_process.hThread) {
            ::CloseHandle(m_process.hThread);
        }
    }
}

bool CMonitorProcess::Attach(const char* caption) {
    HWND main = ::FindWindowA(nullptr, caption);
    DWORD pid = 0;
    // Refused when a process is already held, or when no visible top-level window has exactly this
    // caption.
    if (m_process.hProcess || !main || !::IsWindowVisible(main) || !::GetWindowThreadProcessId(main, &pid)) {
        return false;
    }
    // The rights cover the memory calls that the list functions make and the wait in HasEnded.
    m_process.hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                           PROCESS_VM_WRITE | SYNCHRONIZE,
                                       FALSE, pid);
    if (!m_process.hProcess) {
        return false;
    }
    m_process.dwProcessId = pid;
    m_main = main;
    m_attached = true;
    return true;
}

bool CMonitorProcess::Start(DWORD timeoutMs, const std::string& executable) {
    if (m_process.hProcess) {
        return false;
    }
    // An empty executable means the program file in the test executable folder.
    const std::string program = executable.empty() ? TestExecutableFolder() + "TavloMonitor.exe" : executable;
    std::string commandLine = "\"" + program + "\"";
    // CreateProcessA may write into the command line, so it gets a writable copy with a
    // terminating zero.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!::CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &m_process)) {
        return false;
    }
    // Waits until the main window appears or the process ends. The result is true only when the
    // window was found.
    PumpUntil([&] { return (m_main = FindTopLevel("Tavlo Monitor")) != nullptr || HasEnded(); }, timeoutMs);
    if (m_main) {
        ::SetWindowPos(m_main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
    }
    return m_main != nullptr;
}

bool CMonitorProcess::HasEnded() const {
    // Having no process handle counts as ended.
    return !m_process.hProcess || ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0;
}

DWORD CMonitorProcess::ExitCode() const {
    // STILL_ACTIVE is returned both while the process runs and when no process is held.
    DWORD code = STILL_ACTIVE;
    if (m_process.hProcess) {
        ::GetExitCodeProcess(m_process.hProcess, &code);
    }
    return code;
}

bool CMonitorProcess::WaitIdle(DWORD timeoutMs) const {
    DWORD_PTR answer = 0;
    // SendMessageTimeoutA returns only after the program's thread has handled WM_NULL, so success
    // means it has caught up with earlier sent messages. The result is false on time-out or when
    // there is no main window.
    return m_main && ::SendMessageTimeoutA(m_main, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer) != 0;
}

bool CMonitorProcess::Close(DWORD timeoutMs) {
    if (m_main) {
        ::PostMessageA(m_main, WM_CLOSE, 0, 0);
    }
    // Pumps this thread's loop while it waits. With no main window it only waits for the process
    // to end.
    return PumpUntil([&] { return HasEnded(); }, timeoutMs);
}

HWND CMonitorProcess::FindTopLevel(const char* caption) const {
    // dwProcessId is filled by CreateProcessA or by Attach.
    TopLevelSearch search = {m_process.dwProcessId, caption, nullptr};
    ::EnumWindows(FindTopLevelProc, (LPARAM)&search);
    return search.found;
}

HWND CMonitorProcess::FindControl(HWND root, int id, const char* className) {
    ControlSearch search = {id, className, nullptr};
    ::EnumChildWindows(root, FindControlProc, (LPARAM)&search);
    return search.found;
}

namespace {
// Size of the text area in the block and of the local buffer, so the list never writes past the
// block.
const SIZE_T kRowTextSize = 512;

// A row's three columns joined by '|', read through a block of the program's memory that holds an LVITEMA and
// kRowTextSize bytes of text.
std::string ReadRow(HANDLE process, const CRemoteBlock& block, HWND list, int row) {
    std::string line;
    // Each column writes an LVITEMA into the block, with pszText pointing just past it in the same
    // block. The list writes the text there, and it is then read back. If the block is missing,
    // the result is empty. A column that fails shows as empty text, so the separators stay in
    // place.
    for (int column = 0; column < 3 && block.Address(); ++column) {
        LVITEMA item = {};
        item.iSubItem = column;
        item.cchTextMax = (int)kRowTextSize;
        item.pszText = reinterpret_cast<char*>(block.Address() + sizeof(LVITEMA));
        char text[kRowTextSize] = {};
        SIZE_T moved = 0;
        if (::WriteProcessMemory(process, block.Address(), &item, sizeof item, &moved) &&
            ::SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)block.Address()) >= 0) {
            ::ReadProcessMemory(process, item.pszText, text, sizeof text - 1, &moved);
        }
        line += (column ? "|" : "") + std::string(text);
    }
    return line;
}
} // namespace

std::string CMonitorProcess::RowText(HWND list, int row) const {
    // A fresh block for each call. The temporary lives until ReadRow returns.
    return ReadRow(m_process.hProcess, CRemoteBlock(m_process.hProcess, sizeof(LVITEMA) + kRowTextSize), list, row);
}

std::vector<std::string> CMonitorProcess::ListRows(HWND list) const {
    std::vector<std::string> rows;
    // The count takes no pointer, so it works across processes. Reading stops after 1000 rows.
    const int count = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    CRemoteBlock block(m_process.hProcess, sizeof(LVITEMA) + kRowTextSize);
    for (int row = 0; row < count && row < 1000 && block.Address(); ++row) {
        rows.push_back(ReadRow(m_process.hProcess, block, list, row));
    }
    return rows;
}

bool CMonitorProcess::SelectRow(HWND list, int row) const {
    CRemoteBlock block(m_process.hProcess, sizeof(LVITEMA));
    LVITEMA item = {};
    // The row is made both selected and focused. A nonzero answer from the list means success.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SIZE_T moved = 0;
    return block.Address() && ::WriteProcessMemory(m_process.hProcess, block.Address(), &item, sizeof item, &moved) &&
           ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)block.Address()) != 0;
}

bool CMonitorProcess::RowRect(HWND list, int row, RECT* screen) const {
    CRemoteBlock block(m_process.hProcess, sizeof(RECT));
    // LVM_GETITEMRECT reads the part code from left. The rectangle it returns is in the list's
    // client coordinates and is mapped to the screen. *screen is left untouched on failure.
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    SIZE_T moved = 0;
    if (!block.Address() || !::WriteProcessMemory(m_process.hProcess, block.Address(), &r, sizeof r, &moved) ||
        !::SendMessageA(list, LVM_GETITEMRECT, (WPARAM)row, (LPARAM)block.Address()) ||
        !::ReadProcessMemory(m_process.hProcess, block.Address(), &r, sizeof r, &moved)) {
        return false;
    }
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    *screen = r;
    return true;
}

HWND CMonitorProcess::DeskList() const {
    return m_main ? FindControl(m_main, IDC_DESK_LIST, "SysListView32") : nullptr;
}

int CMonitorProcess::DeskRow(const std::string& name, const std::string& address) const {
    HWND list = DeskList();
    const std::vector<std::string> rows = list ? ListRows(list) : std::vector<std::string>{};
    const std::string wanted = name + "|" + address + "|";
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].compare(0, wanted.size(), wanted) == 0) {
            return (int)row;
        }
    }
    return -1;
}

std::string CMonitorProcess::CheckSelected(const std::string& name, const std::string& address) const {
    HWND list = DeskList();
    const std::string wanted = name + "|" + address + "|";
    // The list takes one selection at most: the first selected row is the one.
    const int selected = list ? (int)::SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) : -1;
    // wanted always contains "||" at least, so the empty text of "no selection" never matches.
    const std::string text = selected >= 0 ? RowText(list, selected) : std::string();
    if (text.compare(0, wanted.size(), wanted) == 0) {
        return std::string();
    }
    std::string shown;
    for (const std::string& row : list ? ListRows(list) : std::vector<std::string>{}) {
        shown += "\n  " + row;
    }
    return "the desk \"" + name + "\" at " + address + " is not the one selected (" +
           (selected >= 0 ? "\"" + text + "\" is" : std::string("none is")) +
           "); the desk list shows:" + (shown.empty() ? std::string(" nothing") : shown);
}

std::string CMonitorProcess::SelectDesk(const std::string& name, const std::string& address, DWORD timeoutMs) const {
    if (PumpUntil(
            [&] {
                const int row = DeskRow(name, address);
                return row >= 0 && SelectRow(DeskList(), row) && CheckSelected(name, address).empty();
            },
            timeoutMs)) {
        return std::string();
    }
    // On time-out, the description of what is selected and what the list shows.
    return CheckSelected(name, address);
}

std::string CMonitorProcess::ConnectTo(const std::string& name, const std::string& address, DWORD timeoutMs) const {
    std::string problem = SelectDesk(name, address, timeoutMs);
    HWND connect = m_main ? FindControl(m_main, IDC_CONNECT) : nullptr;
    // Connect gets its own 5 s to become enabled, whatever timeoutMs is.
    if (problem.empty() && (!connect || !PumpUntil([&] { return ::IsWindowEnabled(connect) != FALSE; }, 5000))) {
        problem = "Connect is not shown enabled";
    }
    // The selection is checked again just before the click, since the list may change while
    // Connect is awaited.
    if (problem.empty() && (problem = CheckSelected(name, address)).empty()) {
        // Posted, so ConnectTo returns without waiting for the program to handle the click.
        PostClick(connect);
    }
    return problem;
}

void PostClick(HWND button) {
    ::PostMessageA(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
}

COLORREF ScreenPixel(HWND window, int x, int y) {
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    // Read from the screen, so it shows whatever is on top at that point. x and y are client
    // coordinates of window.
    HDC screen = ::GetDC(nullptr);
    COLORREF colour = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

bool ShowsStateText(HWND display, const char* text) {
    RECT r = {};
    ::GetClientRect(display, &r);
    // The full client width is kept before the height is cut to the top 40 pixels.
    const int width = r.right;
    r.bottom = std::min<LONG>(r.bottom, 40);
    ::MapWindowPoints(display, nullptr, reinterpret_cast<POINT*>(&r), 2);
    CCapturedImage shot;
    if (width <= 0 || !CaptureScreenRect(r, shot) || shot.pixels.empty()) {
        return false;
    }
    // The extent is measured with a memory DC's default font.
    SIZE extent = {};
    HDC memory = ::CreateCompatibleDC(nullptr);
    ::GetTextExtentPoint32A(memory, text, (int)strlen(text), &extent);
    ::DeleteDC(memory);
    // If no pixel is non-black, right − left stays negative and the width test fails.
    int white = 0, left = shot.width, right = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const COLORREF p = shot.At(x, y);
            white += p == RGB(255, 255, 255);
            if (p != RGB(0, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    // Passes when more than 20 pixels are pure white, the non-black span is centred within 3 px,
    // and its width is within 4 px of the text's. Example: width 400 and text extent 100, with
    // non-black pixels from 150 to 250, give centre 200 = 400/2 and span 100, so it passes.
    return white > 20 && abs((left + right) / 2 - width / 2) <= 3 && abs(right - left - extent.cx) <= 4;
}

bool SaveWindowShot(HWND window, const std::string& name) {
    // Painted through before the screen is read: the program may not have caught up with its last change.
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client = {};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    CCapturedImage shot;
    // Only the client area is captured, in screen coordinates.
    return CaptureScreenRect(client, shot) && shot.SaveBmp(ArtefactPath(name));
}

CProfileGuard::CProfileGuard() {
    // The same file the program finds: the framework's default for an application named after its file.
    m_path = (const char*)CWinApp::DefaultProfilePath("TavloMonitor");
    // The operator's file is moved aside, so each test starts without a profile.
    m_backup = m_path + ".before-test";
    if (::GetFileAttributesA(m_backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Left by a test that never finished: that copy is the operator's; the current file is a test's.
        ::DeleteFileA(m_path.c_str());
        m_hadFile = true;
    } else {
        // False when there was no file to move; the destructor then only deletes the test's file.
        m_hadFile = ::MoveFileA(m_path.c_str(), m_backup.c_str()) != FALSE;
    }
}

CProfileGuard::~CProfileGuard() {
    ::DeleteFileA(m_path.c_str());
    if (m_hadFile) {
        ::MoveFileA(m_backup.c_str(), m_path.c_str());
    }
}

void CProfileGuard::Write(const char* section, const char* key, const char* value) const {
    ::WritePrivateProfileStringA(section, key, value, m_path.c_str());
}

std::string CProfileGuard::Read(const char* section, const char* key) const {
    char text[512] = {};
    ::GetPrivateProfileStringA(section, key, "<missing>", text, sizeof text, m_path.c_str());
    // "<missing>" means the key is absent. Values are cut to 511 characters.
    return text;
}

} // namespace testsupport
