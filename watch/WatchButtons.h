// The watch window's geometry and button behaviour without a window: where the buttons lie for a client width,
// which button a point hits, and the press, release and auto-repeat machine driven by the millisecond clock.
#pragma once

#include "framework/String.h"
#include "framework/WinTypes.h"
#include "watch/WatchModel.h"

// Where the paint puts things, for a client area W pixels wide. Heights and vertical places never change.
struct WatchLayout {
    RECT header;    // {0, 0, W, 37}
    RECT button[6]; // buttons 0 to 5
    POINT frame[5]; // the closed line around the three list lines
};
void WatchComputeLayout(int clientWidth, WatchLayout* layout);

// Text placement of DrawTextInRect: vAlign 0 centre, 1 top, 2 bottom; hAlign 0 centre, 1 left, 2 right. A text
// wider than its rectangle starts at the left edge whatever hAlign says.
POINT WatchPlaceText(const RECT& rect, int textWidth, int textHeight, int vAlign, int hAlign);

// The header clock, "%02ld:%02ld" of hour and minute.
CString WatchFormatClock(int hour, int minute);

class IWatchButtonEvents {
public:
    virtual void OnButtonDown(int index, BOOL repeat) = 0;
    virtual void OnButtonUp(int index) = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;

protected:
    ~IWatchButtonEvents() = default;
};

class CWatchButtons {
public:
    static const long long FIRST_REPEAT_MS = 250;
    static const long long REPEAT_MS = 100;

    // Takes lastTick from the millisecond clock.
    explicit CWatchButtons(IWatchButtonEvents* events);
    CWatchButtons(const CWatchButtons&) = delete;
    CWatchButtons& operator=(const CWatchButtons&) = delete;

    // Stores the hit areas of buttons 0 to 5 as the paint lays them out; entry 6 stays empty.
    void SetButtonRects(const WatchLayout& layout);
    // Left button pressed at a client point: ends a held button, then holds the first button hit.
    void Press(POINT point);
    // Left button released anywhere.
    void Release();
    // The watch tick: repeats the held button once its countdown has run out.
    void Tick();

    int GetPressed() const { return pressed; }
    const RECT& GetButtonRect(int index) const { return buttonRect[index]; }
    long long GetRepeatCountdown() const { return repeatCountdown; }

private:
    IWatchButtonEvents* m_events;
    RECT buttonRect[WATCH_BUTTON_COUNT] = {};
    int pressed = WATCH_BUTTON_NONE;
    unsigned long long lastTick;
    long long repeatCountdown = 0;
};
