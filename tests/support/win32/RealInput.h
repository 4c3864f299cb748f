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

inline INPUT MouseInput(DWORD flags, POINT screen) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        in.mi.dx = ::MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = ::MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    return in;
}

// A mouse event; with MOUSEEVENTF_ABSOLUTE, at the screen point. Give a press or a release its point (with
// MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE) rather than trusting the pointer to be where it was moved: under Wine
// each process turns the pointer events that X sends its windows into moves of the one pointer when it reads them,
// so a busy process that reads an event from before the test's move late puts the pointer back where it was then,
// until it reads the next one (seen: a click on a button that landed where the pointer had been a second before).
inline void SendMouse(DWORD flags, POINT screen = POINT{0, 0}) {
    INPUT in = MouseInput(flags, screen);
    ::SendInput(1, &in, sizeof in);
}

// The left button pressed and released at the screen point, clicks times (2: a double click), each press and
// release with its point, all in one call.
inline void ClickAt(POINT screen, int clicks = 1) {
    INPUT in[4];
    const int count = (clicks < 2 ? 1 : 2) * 2;
    for (int i = 0; i < count; ++i) {
        in[i] = MouseInput(
            MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN), screen);
    }
    ::SendInput((UINT)count, in, sizeof(INPUT));
}

} // namespace testsupport
