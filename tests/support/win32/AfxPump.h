// Like PumpUntil, but each message goes through the framework's loop step (AfxPumpMessage): PreTranslateMessage
// from the target window up, IsDialogMessage, translation. Tests of keyboard handling need it.
#pragma once

#include "framework/win32/Afx.h"

namespace testsupport {

template <typename F> bool AfxPumpUntil(F condition, DWORD timeoutMs = 5000) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            AfxPumpMessage(msg);
        }
        if (condition()) {
            return true;
        }
        if (::GetTickCount() - start > timeoutMs) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace testsupport
