// Runs the thread's message loop until a condition holds, for at most a bounded time: tests wait for what they
// expect, never for a fixed delay.
#pragma once

#include <windows.h>

namespace testsupport {

template <typename F> bool PumpUntil(F condition, DWORD timeoutMs = 5000) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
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

// Dispatches what the thread's queue holds now (posted messages, then paints), without waiting for more; bounded
// in count so that a message that keeps reposting itself cannot hold the test.
inline void PumpPending(int maxMessages = 10000) {
    MSG msg;
    for (int i = 0; i < maxMessages && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace testsupport
