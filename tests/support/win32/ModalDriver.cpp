/*
 * Both entry points fill a Driver with find, action and abort callbacks, and Run publishes it
 * through g_driver while a 20 ms thread timer calls DriverTick. The timer fires inside whatever
 * message loop the blocking call runs, including DoModal's. g_driver holds a single driver, and
 * Run clears it once the call returns.
 */
#include "ModalDriver.h"

namespace {
struct Driver {
    std::function<HWND()> find;
    std::function<void(HWND)> action;
    std::function<void(HWND)> abort;
    DWORD start = 0;
    DWORD timeoutMs = 0;
    bool done = false;
};
Driver* g_driver = nullptr;

void CALLBACK DriverTick(HWND, UINT, UINT_PTR, DWORD) {
    Driver* d = g_driver;
    if (!d) {
        return;
    }
    // find runs on every tick. The action runs once, on the first tick that finds a visible
    // window. After the time-out, abort is repeated on every tick for as long as find still
    // returns a window.
    HWND h = d->find();
    if (!d->done && h && ::IsWindowVisible(h)) {
        d->done = true;
        d->action(h);
    } else if (h && ::GetTickCount() - d->start > d->timeoutMs) {
        // Still open: whatever the action did, the dialog ends and the test fails instead of hanging.
        d->abort(h);
    }
}

void Run(Driver& driver, const std::function<void()>& call) {
    driver.start = ::GetTickCount();
    g_driver = &driver;
    // With no window, this is a thread timer: DispatchMessage in any loop on this thread calls
    // DriverTick directly.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, DriverTick);
    call();
    ::KillTimer(nullptr, timer);
    // Cleared after the call so that a WM_TIMER still queued finds no driver and does nothing.
    g_driver = nullptr;
}

struct FindData {
    const char* caption;
    HWND found;
};

// EnumThreadWindows visits only this thread's top-level windows. Returning FALSE stops at the
// first visible, enabled window whose caption matches exactly.
BOOL CALLBACK FindCaption(HWND h, LPARAM lParam) {
    auto* data = reinterpret_cast<FindData*>(lParam);
    char text[256] = {};
    ::GetWindowTextA(h, text, sizeof text);
    if (::IsWindowVisible(h) && ::IsWindowEnabled(h) && lstrcmpA(text, data->caption) == 0) {
        data->found = h;
        return FALSE;
    }
    return TRUE;
}
} // namespace

INT_PTR RunModalWith(CDialog& dialog, const std::function<void(HWND)>& action, DWORD timeoutMs) {
    Driver driver;
    // m_hWnd is null before DoModal creates the window and after it is destroyed, so ticks outside
    // that span do nothing.
    driver.find = [&dialog] { return dialog.m_hWnd; };
    driver.action = action;
    // DoModal then returns IDABORT.
    driver.abort = [&dialog](HWND) { dialog.EndDialog(IDABORT); };
    driver.timeoutMs = timeoutMs;
    INT_PTR result = -1;
    Run(driver, [&] { result = dialog.DoModal(); });
    return result;
}

void RunWithDialog(const char* caption, const std::function<void(HWND)>& action, const std::function<void()>& call,
                   DWORD timeoutMs) {
    Driver driver;
    driver.find = [caption] {
        FindData data = {caption, nullptr};
        ::EnumThreadWindows(::GetCurrentThreadId(), FindCaption, (LPARAM)&data);
        return data.found;
    };
    driver.action = action;
    // Posted, so the dialog handles IDCANCEL from its own loop.
    driver.abort = [](HWND h) { ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0); };
    driver.timeoutMs = timeoutMs;
    Run(driver, call);
}

void PressButton(HWND dialog, int id) {
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

void PressKey(HWND control, UINT key) {
    ::PostMessageA(control, WM_KEYDOWN, key, 0);
}
