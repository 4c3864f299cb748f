// Drives a modal dialog of this thread from inside its own message loop: once the dialog's window is shown,
// the action runs (from a thread timer). A dialog still open after the time-out is ended with IDABORT, so a
// test fails instead of hanging.
#pragma once

#include "framework/win32/Afx.h"

#include <functional>

INT_PTR RunModalWith(CDialog& dialog, const std::function<void(HWND)>& action, DWORD timeoutMs = 10000);

// The same for a modal dialog that some other call opens: the first visible enabled top-level window of this
// thread with that caption gets the action while call runs.
void RunWithDialog(const char* caption, const std::function<void(HWND)>& action, const std::function<void()>& call,
                   DWORD timeoutMs = 10000);

// A button press as its dialog receives it (BN_CLICKED from the button). Unlike BM_CLICK it needs neither the
// mouse capture nor the focus, which other tests on the same display may hold.
void PressButton(HWND dialog, int id);
// Enter or Escape for the dialog manager, sent to a control of the dialog whatever has the focus.
void PressKey(HWND control, UINT key);
