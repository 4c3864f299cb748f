// Drives the system's own dialogs (file dialogs, message boxes) that a test's thread runs modally: a helper
// thread finds them, types into them and presses their buttons, as an operator would.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// The first visible top-level dialog (class "#32770") of a thread other than except, or NULL.
inline HWND FindThreadDialog(DWORD threadId, HWND except = nullptr) {
    struct Search {
        HWND found;
        HWND except;
    } search = {nullptr, except};
    ::EnumThreadWindows(
        threadId,
        [](HWND h, LPARAM p) -> BOOL {
            Search* s = (Search*)p;
            char name[16] = {};
            ::GetClassNameA(h, name, sizeof name);
            if (h != s->except && lstrcmpA(name, "#32770") == 0 && ::IsWindowVisible(h)) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

// Polls (bounded) from another thread for such a dialog.
inline HWND WaitForThreadDialog(DWORD threadId, HWND except = nullptr, DWORD timeoutMs = 10000) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
        if (HWND h = FindThreadDialog(threadId, except)) {
            return h;
        }
        ::Sleep(20);
    }
    return nullptr;
}

// Polls (bounded) until a window is gone.
inline bool WaitForWindowGone(HWND wnd, DWORD timeoutMs = 10000) {
    const DWORD start = ::GetTickCount();
    while (::IsWindow(wnd) && ::GetTickCount() - start < timeoutMs) {
        ::Sleep(20);
    }
    return !::IsWindow(wnd);
}

// The static texts of a dialog joined by newlines (a message box's message is one of them).
inline std::string DialogTexts(HWND dialog) {
    std::string all;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char name[16] = {};
        ::GetClassNameA(c, name, sizeof name);
        if (lstrcmpiA(name, "Static") == 0) {
            char text[1024] = {};
            ::GetWindowTextA(c, text, sizeof text);
            all += text;
            all += "\n";
        }
    }
    return all;
}

// Presses a button of a dialog (IDOK, IDCANCEL, a message box's IDYES or IDNO).
inline void PressDialogButton(HWND dialog, int id) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

// Types a file name into the Open or Save As dialog (its name box: cmb13, or edt1 in the old style) and presses
// its OK button.
inline void ChooseFileInDialog(HWND dialog, const char* path) {
    const int nameIds[] = {0x47c /* cmb13 */, 0x480 /* edt1 */};
    for (int id : nameIds) {
        if (HWND box = ::GetDlgItem(dialog, id)) {
            ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM)path);
            break;
        }
    }
    PressDialogButton(dialog, IDOK);
}

} // namespace testsupport
