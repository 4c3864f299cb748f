// Real keyboard and mouse input (SendInput): it goes to the foreground window and the window under the pointer,
// so the tests that send it run alone.
#pragma once

#include <windows.h>

namespace testsupport {

inline void SendKey(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
}

// A mouse event; with MOUSEEVENTF_ABSOLUTE, at the screen point.
inline void SendMouse(DWORD flags, POINT screen = POINT{0, 0}) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        in.mi.dx = ::MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = ::MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &in, sizeof in);
}

} // namespace testsupport
