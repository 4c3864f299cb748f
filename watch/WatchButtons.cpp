/*
 * Computes the watch window's layout for a client width, places text in rectangles, formats the
 * header clock, and runs the button state machine. Press and Release set or clear the one held
 * button and report it through IWatchButtonEvents; Tick measures time on the millisecond clock and
 * repeats the held button. Press can hit nothing until SetButtonRects has been fed a layout from
 * WatchComputeLayout.
 */
#include "watch/WatchButtons.h"

#include "foundation/XTime.h"

namespace {
RECT MakeRect(int left, int top, int right, int bottom) {
    RECT r;
    r.left = left, r.top = top, r.right = right, r.bottom = bottom;
    return r;
}

// Right and bottom edges lie outside, so the all-zero rectangle of entry 6 never contains a point.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

void WatchComputeLayout(int w, WatchLayout* layout) {
    // Centres a 200-pixel mode button: at a width of 300, d is 50, giving 50 to 250.
    const int d = (w - 200) / 2; // truncated toward zero; negative below 200 pixels
    layout->header = MakeRect(0, 0, w, 37);
    layout->button[WATCH_BUTTON_MODE] = MakeRect(d, 37, w - d, 74);
    layout->button[WATCH_BUTTON_PREVIOUS] = MakeRect(3, 79, w - 3, 119);
    layout->button[WATCH_BUTTON_CURRENT] = MakeRect(3, 119, w - 3, 167);
    layout->button[WATCH_BUTTON_NEXT] = MakeRect(3, 167, w - 3, 207);
    layout->button[WATCH_BUTTON_HIGHLIGHT] = MakeRect(0, 212, w, 268);
    layout->button[WATCH_BUTTON_REMDIM] = MakeRect(0, 272, w, 328);
    const POINT frame[5] = {{0, 78}, {w - 1, 78}, {w - 1, 207}, {0, 207}, {0, 78}};
    for (int i = 0; i < 5; ++i) {
        layout->frame[i] = frame[i];
    }
}

POINT WatchPlaceText(const RECT& r, int textWidth, int textHeight, int vAlign, int hAlign) {
    POINT p;
    switch (vAlign) {
    case 1:
        p.y = r.top;
        break;
    case 2:
        p.y = r.bottom - textHeight;
        break;
    default:
        // Integer division: a 13-pixel text in a 40-pixel rectangle lands at top plus 13.
        p.y = r.top + (r.bottom - r.top - textHeight) / 2;
        break;
    }
    if (textWidth > r.right - r.left) {
        hAlign = 1;
    }
    switch (hAlign) {
    case 1:
        p.x = r.left;
        break;
    case 2:
        p.x = r.right - textWidth;
        break;
    default:
        p.x = r.left + (r.right - r.left - textWidth) / 2;
        break;
    }
    return p;
}

CString WatchFormatClock(int hour, int minute) {
    CString text;
    text.Format("%02ld:%02ld", (long)hour, (long)minute);
    return text;
}

CWatchButtons::CWatchButtons(IWatchButtonEvents* events) : m_events(events), lastTick(GetTime64()) {}

void CWatchButtons::SetButtonRects(const WatchLayout& layout) {
    for (int i = 0; i < 6; ++i) {
        buttonRect[i] = layout.button[i];
    }
}

void CWatchButtons::Press(POINT point) {
    // Pressed is cleared before OnButtonUp, so the callback already sees no held button.
    if (pressed != WATCH_BUTTON_NONE) {
        const int held = pressed;
        pressed = WATCH_BUTTON_NONE;
        m_events->OnButtonUp(held);
    }
    // Buttons are tried in index order, and the first hit wins.
    for (int i = 0; i < WATCH_BUTTON_COUNT; ++i) {
        if (Contains(buttonRect[i], point)) {
            pressed = i;
            m_events->CaptureMouse();
            m_events->OnButtonDown(i, FALSE);
            repeatCountdown = FIRST_REPEAT_MS;
            return;
        }
    }
}

void CWatchButtons::Release() {
    if (pressed == WATCH_BUTTON_NONE) {
        return;
    }
    const int held = pressed;
    pressed = WATCH_BUTTON_NONE;
    m_events->OnButtonUp(held);
    m_events->ReleaseMouse();
}

void CWatchButtons::Tick() {
    const unsigned long long now = GetTime64();
    // LastTick advances on every tick, held or not, so each countdown step covers only the time
    // since the previous tick.
    const long long elapsed = (long long)(now - lastTick);
    lastTick = now;
    if (pressed == WATCH_BUTTON_NONE) {
        return;
    }
    // With 100 ms ticks, 250 drops to 150, then 50, and the third tick repeats. After that, 100
    // drops to 0 and the next tick repeats, giving one repeat every two ticks.
    if (repeatCountdown < elapsed) {
        // Restarts flat: the time by which the tick overshot is not carried over.
        repeatCountdown = REPEAT_MS;
        m_events->OnButtonDown(pressed, TRUE);
    } else {
        repeatCountdown -= elapsed;
    }
}
