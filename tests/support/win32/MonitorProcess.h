// The real program under test: started from the test executable's folder, its windows found and driven from
// this process (list-view rows read through the program's memory, buttons clicked by posted messages, pixels read
// from the screen), and ended when the object goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

class CMonitorProcess {
public:
    CMonitorProcess() = default;
    ~CMonitorProcess();
    CMonitorProcess(const CMonitorProcess&) = delete;
    CMonitorProcess& operator=(const CMonitorProcess&) = delete;

    // Starts TavloMonitor.exe (or executable, e.g. another build's program) and waits (bounded) for its main
    // window, which is then kept topmost at (0, 0) so that the screen shows it above other tests' windows.
    bool Start(DWORD timeoutMs = 20000, const std::string& executable = std::string());
    // Drives a program that runs already, found by its main window's caption; it is left running when the object
    // goes. false when no such window is shown or its process cannot be read.
    bool Attach(const char* caption);
    // Asks the main window to close and waits for the program to end; false when it did not end in time.
    bool Close(DWORD timeoutMs = 10000);
    bool HasEnded() const;
    // The program's exit code once it has ended; STILL_ACTIVE before.
    DWORD ExitCode() const;
    // Returns once the program's user-interface thread has finished what it was doing and is back in a message
    // loop (a message sent to its main window has been answered); false when that took longer than the time-out.
    bool WaitIdle(DWORD timeoutMs = 10000) const;

    HWND MainWindow() const { return m_main; }
    // A visible, enabled top-level window of the program with this caption, or NULL.
    HWND FindTopLevel(const char* caption) const;
    // The first child (at any depth) with this control id whose parent is visible, or NULL.
    static HWND FindControl(HWND root, int id, const char* className = nullptr);

    // The rows of a list view of the program, each as its three columns joined by '|'.
    std::vector<std::string> ListRows(HWND list) const;
    bool SelectRow(HWND list, int row) const;
    // A row's rectangle on the screen.
    bool RowRect(HWND list, int row, RECT* screen) const;

    // The desk list of the page shown, or NULL.
    HWND DeskList() const;
    // The machine a test runs on is not empty: desks announce themselves on its network and its profile may hold
    // desks added by hand. A test acts only on a desk of its own, chosen by its name and its address as the list
    // shows it ("127.0.0.1:8811"). These return "" when done, else what went wrong, naming what the list shows.
    // SelectDesk waits (bounded) for that desk to be listed, selects its row and reads the selection back: done only
    // when that row is the one selected, so that Connect, Alt+C or Enter takes that desk and no other.
    std::string SelectDesk(const std::string& name, const std::string& address, DWORD timeoutMs = 15000) const;
    // SelectDesk, then once Connect is enabled and that desk still the one selected, clicks Connect (posted).
    std::string ConnectTo(const std::string& name, const std::string& address, DWORD timeoutMs = 15000) const;
    // Whether that desk's row is the one selected, as before a click on Connect.
    std::string CheckSelected(const std::string& name, const std::string& address) const;
    // The row of that desk, or -1.
    int DeskRow(const std::string& name, const std::string& address) const;

private:
    std::string RowText(HWND list, int row) const;

    PROCESS_INFORMATION m_process = {};
    HWND m_main = nullptr;
    bool m_attached = false;
};

// Presses a button of another process as its dialog receives it (BN_CLICKED), needing neither the mouse nor the
// focus; posted, so a handler that opens a modal dialog does not block the test. It ignores a disabled button's
// state: a test checks that itself.
void PostClick(HWND button);
// The colour at a point of a window's client area, read from the screen.
COLORREF ScreenPixel(HWND window, int x, int y);
// Whether the display shows the state text: white text at the top, centred on the window (a fixed-size display
// sits in the middle of it), as wide as the text in the display's font (a memory context's default font), on black.
bool ShowsStateText(HWND display, const char* text);
// Saves a window's client area, read from the screen, as an artefact.
bool SaveWindowShot(HWND window, const std::string& name);

// The program's profile file, kept private to a test: what was there is moved aside on construction and put
// back when the object goes.
class CProfileGuard {
public:
    CProfileGuard();
    ~CProfileGuard();
    CProfileGuard(const CProfileGuard&) = delete;
    CProfileGuard& operator=(const CProfileGuard&) = delete;

    const std::string& Path() const { return m_path; }
    void Write(const char* section, const char* key, const char* value) const;
    std::string Read(const char* section, const char* key) const;

private:
    std::string m_path;
    std::string m_backup;
    bool m_hadFile = false;
};

} // namespace testsupport
