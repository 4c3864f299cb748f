/*
 * Checks the watch window and its off-screen drawing helper. A window of class WatchWindow is
 * created hidden and top-level. It paints a header, a list and flag buttons at fixed rows, and
 * turns mouse clicks into button down, repeat and up calls, which CRecordingWatch records as
 * strings. A tick source, swapped for FakeTicks through SetTickSourceForTest, drives the clock
 * text and the repeat of a held button. Closing the window releases its handle while labels stay
 * usable, and a failed creation starts no thread timer. CXMemDC draws into an off-screen bitmap
 * and copies its area to the target when it is destroyed, unless the target is printing.
 */
#include "watch/win32/WatchInterface.h"
#include "watch/win32/WatchWindow.h"
#include "watch/win32/XMemDC.h"

#include "foundation/XTime.h"
#include "support/win32/MessagePump.h"
#include "support/win32/SurfacePixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::PumpUntil;
using testsupport::SurfacePixels;

namespace {
// The colours the tests expect in the painted window: the orange of frames and lit buttons, the
// dark fill of unlit buttons, and the black background.
const COLORREF kOrange = RGB(255, 127, 0);
const COLORREF kDark = RGB(20, 20, 20);
const COLORREF kBlack = RGB(0, 0, 0);

// Events are kept in call order, so a test can compare the whole sequence of downs, repeats and
// ups at once.
class CRecordingWatch : public CWatchWindow {
public:
    std::vector<std::string> events;
    void OnButtonDown(int index, BOOL repeat) override {
        events.push_back((repeat ? "repeat " : "down ") + std::to_string(index));
    }
    void OnButtonUp(int index) override { events.push_back("up " + std::to_string(index)); }
};

class CUncreatableWatch : public CWatchWindow {
public:
    // Refusing here makes Create fail, which the timer test relies on.
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};

// The tick count FakeTicks reports; the tests move time only by adding to it.
DWORD g_ticks = 1000;
DWORD FakeTicks() {
    return g_ticks;
}

// Packs client coordinates as mouse messages carry them; a negative value such as -50 is kept as a
// signed 16-bit value.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// The client rectangle's width, which the layout follows.
int ClientWidth(HWND window) {
    RECT r;
    ::GetClientRect(window, &r);
    return r.right;
}
} // namespace

TEST(CWatchWindow, CreatesAHiddenTopLevelWindowOfItsClass) {
    CRecordingWatch watch;
    EXPECT_EQ(watch.m_hWnd, nullptr);
    // Before Create the labels and colours already read back, empty and 0.
    EXPECT_STREQ(watch.GetButtonLabel(0), "");
    EXPECT_EQ(watch.GetButtonColour(4), 0u);
    watch.Create();
    ASSERT_TRUE(watch.IsWindow());
    WNDCLASSA wc = {};
    ASSERT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), "WatchWindow", &wc));
    EXPECT_EQ(wc.style, (UINT)(CS_HREDRAW | CS_VREDRAW));
    // COLOR_BTNFACE + 1 is the system colour brush form, so the window erases to the button face
    // colour.
    EXPECT_EQ(wc.hbrBackground, (HBRUSH)(COLOR_BTNFACE + 1));
    char title[32] = {};
    ::GetWindowTextA(watch.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Watch");
    EXPECT_FALSE(::IsWindowVisible(watch.m_hWnd));
    EXPECT_EQ(::GetParent(watch.m_hWnd), nullptr);
    EXPECT_EQ(watch.GetStyle() & WS_OVERLAPPEDWINDOW, (DWORD)WS_OVERLAPPEDWINDOW);
    RECT r;
    ::GetWindowRect(watch.m_hWnd, &r);
    // The window is created 288 x 378 in screen pixels, frame included.
    EXPECT_EQ(r.right - r.left, 288);
    EXPECT_EQ(r.bottom - r.top, 378);
    // Out-of-range indexes are ignored.
    watch.SetButtonLabel(-1, "x");
    // Label indexes -1 and 7 are out of range while 6 is in range, and a null label reads back as
    // empty.
    watch.SetButtonLabel(7, "x");
    watch.SetButtonColour(1000, 1);
    watch.SetButtonLabel(6, nullptr);
    EXPECT_STREQ(watch.GetButtonLabel(6), "");
}

TEST(CWatchWindow, PaintsTheHeaderListAndFlagButtons) {
    CWatchInterface watch;
    watch.Create();
    watch.ShowWindow(SW_SHOW);
    const int w = ClientWidth(watch.m_hWnd);
    ASSERT_GT(w, 200);
    // The left edge of the 200-wide area that is centred in the client; the mode button's fill
    // starts just inside it.
    const int d = (w - 200) / 2;

    SurfacePixels before = SurfacePixels::OfClient(watch.m_hWnd);
    EXPECT_EQ(before.At(d + 2, 40), kOrange);  // mode button fill
    EXPECT_EQ(before.At(d - 2, 40), kBlack);   // beside it
    EXPECT_EQ(before.At(w - 1, 150), kOrange); // list frame, right side
    EXPECT_EQ(before.At(w / 2, 78), kOrange);  // list frame, top
    EXPECT_EQ(before.At(10, 100), kBlack);     // inside the list
    EXPECT_EQ(before.At(1, 215), kDark);       // Highlight
    EXPECT_EQ(before.At(1, 275), kDark);       // Rem Dim
    EXPECT_EQ(before.At(w / 2, 270), kBlack);  // between them
    EXPECT_EQ(before.At(w / 2, 340), kBlack);  // below the buttons
    RECT header = {0, 0, w / 2, 37};
    // The header text is drawn in orange in the top left, so enough orange pixels there show it
    // was drawn.
    EXPECT_GT(before.Count(header, kOrange), 20); // "Tavlo"
    RECT highlight = {0, 212, w, 268};
    EXPECT_GT(before.Count(highlight, RGB(255, 255, 255)), 20); // "Highlight"
    RECT middle = {3, 119, w - 3, 167};
    EXPECT_GT(before.Count(middle, RGB(255, 255, 255)), 20); // "--"

    // A colour change repaints.
    watch.SetButtonColour(4, WATCH_COLOUR_ON);
    SurfacePixels after = SurfacePixels::OfClient(watch.m_hWnd);
    EXPECT_EQ(after.At(1, 215), kOrange);
    EXPECT_EQ(after.At(1, 275), kDark);

    // A list text appears in the middle line, in white.
    const BYTE table[] = {1, 0, 0, 0, 9, 0, 0, 0, 12, 0, 0, 0, 7, 0, 0, 0, 21, 0, 0, 0, 0, 'W', 'W', 0};
    // Loading this table sets label 2 and draws the list's middle line in white and the line above
    // it in grey.
    watch.SetChannelTable(table, sizeof table);
    EXPECT_STREQ(watch.GetButtonLabel(2), "7 - WW");
    SurfacePixels listed = SurfacePixels::OfClient(watch.m_hWnd);
    EXPECT_GT(listed.Count(middle, RGB(255, 255, 255)), 20);
    RECT previous = {3, 79, w - 3, 119};
    EXPECT_GT(listed.Count(previous, RGB(0x50, 0x50, 0x50)), 10);
}

TEST(CWatchWindow, ClicksHoldAndReleaseButtonsWithTheMouseCaptured) {
    CRecordingWatch watch;
    watch.Create();
    // Before the window has been painted, no button rectangles are known, so a click hits nothing.
    watch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 100)); // nothing painted: no button anywhere
    EXPECT_TRUE(watch.events.empty());
    watch.ShowWindow(SW_SHOW);
    watch.UpdateWindow();
    const int w = ClientWidth(watch.m_hWnd);
    // Pressing a button captures the mouse, so the release far outside still reaches the window
    // and ends the hold.
    watch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(w / 2, 240));
    EXPECT_EQ(::GetCapture(), watch.m_hWnd);
    watch.SendMessage(WM_LBUTTONUP, 0, At(-50, 900)); // released far outside
    EXPECT_EQ(::GetCapture(), nullptr);
    watch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(w / 2, 76)); // between buttons
    EXPECT_EQ(::GetCapture(), nullptr);
    watch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(w / 2, 300));
    // A new press while button 5 is still held first releases 5, as the up 5 before down 0 shows.
    watch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(w / 2, 50)); // the release of 5 was lost
    watch.SendMessage(WM_LBUTTONUP, 0, At(w / 2, 50));
    EXPECT_EQ(watch.events, (std::vector<std::string>{"down 4", "up 4", "down 5", "up 5", "down 0", "up 0"}));
}

TEST(CWatchWindow, TheTickRepeatsAHeldButtonAndKeepsTheClock) {
    g_ticks = 1000;
    // Until it is reset at the end, ticks come from g_ticks, so only the test moves time.
    SetTickSourceForTest(FakeTicks);
    {
        CRecordingWatch watch;
        watch.Create();
        watch.ShowWindow(SW_SHOW);
        watch.UpdateWindow();
        // The clock is set by the first tick.
        const CString early =
            WatchFormatClock(CXTime::GetCurrentTime().GetHour(), CXTime::GetCurrentTime().GetMinute());
        ASSERT_TRUE(PumpUntil([&] { return !watch.GetClockText().IsEmpty(); }));
        const CString late = WatchFormatClock(CXTime::GetCurrentTime().GetHour(), CXTime::GetCurrentTime().GetMinute());
        EXPECT_TRUE(watch.GetClockText() == early || watch.GetClockText() == late) << (const char*)watch.GetClockText();

        watch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 100));
        ASSERT_EQ(watch.events, (std::vector<std::string>{"down 1"}));
        // With the clock standing still, ticks repeat nothing.
        int seen = 0;
        // The countdown must stay at 250 over several polls, which shows that ticks are handled
        // while no time passes.
        ASSERT_TRUE(PumpUntil([&] { return watch.GetButtons().GetRepeatCountdown() == 250 && ++seen > 3; }));
        EXPECT_EQ(watch.events.size(), 1u);
        // Moving 251 ms past the 250 countdown gives the first repeat; after that 101 ms more
        // gives each further one.
        g_ticks += 251;
        ASSERT_TRUE(PumpUntil([&] { return watch.events.size() == 2; }));
        EXPECT_EQ(watch.events.back(), "repeat 1");
        g_ticks += 101;
        ASSERT_TRUE(PumpUntil([&] { return watch.events.size() == 3; }));
        // Hidden, the window still ticks and the held button still repeats.
        watch.ShowWindow(SW_HIDE);
        g_ticks += 101;
        ASSERT_TRUE(PumpUntil([&] { return watch.events.size() == 4; }));
        watch.SendMessage(WM_LBUTTONUP, 0, At(0, 0));
        EXPECT_EQ(watch.events.back(), "up 1");
    }
    // The tick source is reset after the window is destroyed at the end of the block above.
    SetTickSourceForTest(nullptr);
}

TEST(CWatchWindow, AClosedWindowLetsGoOfItsHandle) {
    CWatchInterface watch;
    watch.Create();
    watch.ShowWindow(SW_SHOW);
    HWND h = watch.m_hWnd;
    watch.SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(h));
    // After WM_CLOSE the object holds no handle, so IsWindow is false as well.
    EXPECT_EQ(watch.m_hWnd, nullptr);
    EXPECT_FALSE(watch.IsWindow());
    // Label changes go on without a window; the model keeps working.
    const BYTE table[] = {1, 0, 0, 0, 9, 0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0, 21, 0, 0, 0, 0};
    // The table is only parsed into labels; no window is needed.
    watch.SetChannelTable(table, sizeof table);
    EXPECT_STREQ(watch.GetButtonLabel(2), "3 - ");
}

TEST(CWatchWindow, AFailedCreationStartsNoTimer) {
    CUncreatableWatch watch;
    watch.Create();
    EXPECT_EQ(watch.m_hWnd, nullptr);
    // A stray thread timer of 25 ms would fire no later than this one, made after it with the same period.
    UINT_PTR mine = ::SetTimer(nullptr, 0, 25, nullptr);
    ASSERT_NE(mine, 0u);
    int own = 0, stray = 0;
    const DWORD start = ::GetTickCount();
    // Waits up to 5 seconds for two firings of this timer, counting the WM_TIMER messages with no
    // window from any other timer as strays.
    while (own < 2 && ::GetTickCount() - start < 5000) {
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (msg.hwnd == nullptr) {
                (msg.wParam == mine ? own : stray) += 1;
            }
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER);
        }
    }
    ::KillTimer(nullptr, mine);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(stray, 0);
}

namespace {
// A 100 x 100 colour surface, white, with a background colour of its own.
class CTestSurface : public CDC {
public:
    // A memory DC is attached to this CDC with a 100 x 100 bitmap filled white. Its background
    // colour of 1,2,3 differs from every colour drawn, so a test can see where CXMemDC filled with
    // it.
    CTestSurface() {
        HDC screen = ::GetDC(nullptr);
        Attach(::CreateCompatibleDC(screen));
        m_bitmap = ::CreateCompatibleBitmap(screen, 100, 100);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_hDC, m_bitmap);
        FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        SetBkColor(RGB(1, 2, 3));
    }
    // The original bitmap is selected back before the surface's own bitmap is deleted.
    ~CTestSurface() override {
        ::SelectObject(m_hDC, m_old);
        ::DeleteObject(m_bitmap);
    }
    SurfacePixels Pixels() { return SurfacePixels(m_hDC, 0, 0, 100, 100); }

private:
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};
} // namespace

TEST(CXMemDC, DrawsOffscreenAndCopiesTheAreaAtTheEnd) {
    CTestSurface target;
    const CRect area(10, 20, 60, 70);
    {
        // While the memory DC lives, drawing goes off-screen in the target's coordinates; the area
        // is copied to the target only when it is destroyed.
        CXMemDC mem(&target, &area);
        mem.FillSolidRect(30, 40, 5, 5, RGB(255, 0, 0)); // the target's coordinates
        mem.FillSolidRect(0, 0, 8, 8, RGB(0, 255, 0));   // outside the area: never copied
        EXPECT_EQ(target.Pixels().At(30, 40), RGB(255, 255, 255));
    }
    SurfacePixels p = target.Pixels();
    EXPECT_EQ(p.At(30, 40), RGB(255, 0, 0));
    EXPECT_EQ(p.At(34, 44), RGB(255, 0, 0));
    // The area starts filled with the target's background colour; its right and bottom edges, 60
    // and 70, lie outside it.
    EXPECT_EQ(p.At(10, 20), RGB(1, 2, 3)); // the area starts as the target's background colour
    EXPECT_EQ(p.At(59, 69), RGB(1, 2, 3));
    EXPECT_EQ(p.At(9, 20), RGB(255, 255, 255));
    EXPECT_EQ(p.At(60, 69), RGB(255, 255, 255));
    EXPECT_EQ(p.At(2, 2), RGB(255, 255, 255));

    // Without an area it covers the target's clip box.
    {
        // With no area given, the memory DC covers the target's clip box, the whole 100 x 100
        // surface, which is why 0,0 also takes the background colour.
        CXMemDC whole(&target);
        whole.FillSolidRect(90, 90, 10, 10, RGB(0, 0, 255));
    }
    EXPECT_EQ(target.Pixels().At(99, 99), RGB(0, 0, 255));
    EXPECT_EQ(target.Pixels().At(0, 0), RGB(1, 2, 3));

    // A printing target is drawn on directly, and keeps its DC.
    target.m_bPrinting = TRUE;
    {
        CXMemDC direct(&target, &area);
        direct.FillSolidRect(40, 40, 2, 2, RGB(9, 9, 9));
        EXPECT_EQ(target.Pixels().At(40, 40), RGB(9, 9, 9));
    }
    EXPECT_NE(target.m_hDC, nullptr);
    EXPECT_EQ(target.Pixels().At(41, 41), RGB(9, 9, 9));
}

TEST(CXMemDC, TextIsClippedToItsRectangleOnAnOffsetSurface) {
    CTestSurface target;
    const CRect area(10, 20, 90, 90);
    const RECT box = {20, 30, 40, 50};
    {
        CXMemDC mem(&target, &area);
        CFont font;
        // 200 is in tenths of a point, so a 20-point font, far wider than the box for eight
        // letters.
        ASSERT_TRUE(font.CreatePointFont(200, "Arial Black", &mem));
        CFont* old = mem.SelectObject(&font);
        // Far wider than the box: starts at its left edge whatever the alignment, cut at its right edge.
        CWatchWindow::DrawTextInRect(&mem, box.left, box.top, box.right, box.bottom, RGB(0, 0, 0), "WWWWWWWW", 0, 2);
        mem.SelectObject(old);
    }
    SurfacePixels p = target.Pixels();
    EXPECT_GT(p.Count(box, RGB(0, 0, 0)), 20);
    // Four strips around the box, together covering the rest of the area, must hold no black
    // pixel.
    const RECT right = {40, 20, 90, 90}, below = {10, 50, 40, 90}, left = {10, 20, 20, 50}, above = {20, 20, 40, 30};
    for (const RECT& r : {right, below, left, above}) {
        EXPECT_EQ(p.Count(r, RGB(0, 0, 0)), 0) << r.left << "," << r.top;
    }
}
