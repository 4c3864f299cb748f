#include "foundation/win32/CallbackTimer.h"

UINT_PTR SetCallbackTimer(CallbackTimerFunc callback, UINT ms, void* context, DWORD user) {
    if (!callback) {
        return 0;
    }
    // A thread timer: no window, and id 0 lets the system choose one.
    UINT_PTR id = ::SetTimer(nullptr, 0, ms, CallbackTimerProc);
    if (id == 0) {
        return 0;
    }
    RegisterCallbackTimer(id, callback, context, user);
    return id;
}

void KillCallbackTimer(UINT_PTR id) {
    ::KillTimer(nullptr, id);
    // KillTimer leaves a WM_TIMER that is already queued; without the entry it calls nothing.
    UnregisterCallbackTimer(id);
}

void CALLBACK CallbackTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    CallCallbackTimer(id);
}
