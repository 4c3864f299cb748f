#include "watch/WatchButtons.h"

#include "foundation/XTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
DWORD g_ticks = 0;
DWORD FakeTicks() {
    return g_ticks;
}

class Recorder : public IWatchButtonEvents {
public:
    std::vector<std::string> events;
    void OnButtonDown(int index, BOOL repeat) override {
        events.push_back((repeat ? "repeat " : "down ") + std::to_string(index) + " at " + std::to_string(g_ticks));
    }
    void OnButtonUp(int index) override { events.push_back("up " + std::to_string(index)); }
    void CaptureMouse() override { events.push_back("capture"); }
    void ReleaseMouse() override { events.push_back("release"); }
};

class WatchButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ticks = 0xFFFFFF00u; // the repeats run across the 32-bit wrap of the tick
        SetTickSourceForTest(FakeTicks);
    }
    void TearDown() override { SetTickSourceForTest(nullptr); }

    // The layout of a 280-pixel-wide client area, as the first paint stores it.
    void Paint(CWatchButtons& buttons, int width = 280) {
        WatchLayout layout;
        WatchComputeLayout(width, &layout);
        buttons.SetButtonRects(layout);
    }
    Recorder events;
};

POINT Pt(int x, int y) {
    POINT p = {x, y};
    return p;
}
} // namespace

TEST(WatchLayout, ButtonsFollowTheWidthOnly) {
    WatchLayout wide, narrow;
    WatchComputeLayout(280, &wide);
    WatchComputeLayout(151, &narrow);
    auto same = [](const RECT& r, std::vector<int> v) {
        return r.left == v[0] && r.top == v[1] && r.right == v[2] && r.bottom == v[3];
    };
    EXPECT_TRUE(same(wide.header, {0, 0, 280, 37}));
    EXPECT_TRUE(same(wide.button[0], {40, 37, 240, 74}));
    EXPECT_TRUE(same(wide.button[1], {3, 79, 277, 119}));
    EXPECT_TRUE(same(wide.button[2], {3, 119, 277, 167}));
    EXPECT_TRUE(same(wide.button[3], {3, 167, 277, 207}));
    EXPECT_TRUE(same(wide.button[4], {0, 212, 280, 268}));
    EXPECT_TRUE(same(wide.button[5], {0, 272, 280, 328}));
    EXPECT_EQ(wide.frame[1].x, 279);
    EXPECT_EQ(wide.frame[2].y, 207);
    EXPECT_EQ(wide.frame[4].y, wide.frame[0].y);
    // (151 - 200) / 2 truncates toward zero: -24; the mode button reaches out on both sides.
    EXPECT_TRUE(same(narrow.button[0], {-24, 37, 175, 74}));
    EXPECT_TRUE(same(narrow.button[5], {0, 272, 151, 328}));
}

TEST(WatchLayout, TextPlacementAlignsAndFallsBackToTheLeftEdge) {
    const RECT r = {10, 20, 110, 60}; // 100 x 40
    struct Case {
        int width, height, vAlign, hAlign, x, y;
    };
    const Case cases[] = {
        {40, 15, 0, 0, 40, 32}, // centre: 10 + 60/2, 20 + 25/2 (truncated)
        {40, 15, 1, 1, 10, 20},  {40, 15, 2, 2, 70, 45},
        {100, 15, 0, 2, 10, 32}, {101, 15, 0, 2, 10, 32}, // wider than the rectangle: left, whatever was asked
        {150, 50, 0, 0, 10, 15},                          // taller: centred upwards
        {-3, 15, 0, 1, 10, 32},
    };
    for (const Case& c : cases) {
        POINT p = WatchPlaceText(r, c.width, c.height, c.vAlign, c.hAlign);
        EXPECT_EQ(p.x, c.x) << c.width << " " << c.vAlign << c.hAlign;
        EXPECT_EQ(p.y, c.y) << c.width << " " << c.vAlign << c.hAlign;
    }
}

TEST(WatchLayout, ClockHasTwoDigitsEach) {
    EXPECT_STREQ(WatchFormatClock(9, 5), "09:05");
    EXPECT_STREQ(WatchFormatClock(0, 0), "00:00");
    EXPECT_STREQ(WatchFormatClock(23, 59), "23:59");
}

TEST_F(WatchButtonsTest, ClicksHitTheFirstButtonThatContainsThePoint) {
    CWatchButtons buttons(&events);
    buttons.Press(Pt(100, 100)); // before the first paint nothing can be hit
    Paint(buttons);
    struct Case {
        int x, y, button;
    };
    const Case cases[] = {
        {40, 37, 0},   {239, 73, 0},  {39, 50, 7},   {240, 50, 7}, // the mode button's edges
        {100, 74, 7},  {100, 78, 7},  {3, 79, 1},    {2, 100, 7},   {277, 100, 7}, {100, 119, 2}, {100, 166, 2},
        {100, 167, 3}, {100, 207, 7}, {100, 211, 7}, {0, 212, 4},   {279, 267, 4}, {100, 268, 7}, {100, 271, 7},
        {100, 272, 5}, {100, 327, 5}, {100, 328, 7}, {100, 500, 7}, {-1, 300, 7},
    };
    for (const Case& c : cases) {
        events.events.clear();
        buttons.Press(Pt(c.x, c.y));
        EXPECT_EQ(buttons.GetPressed(), c.button) << c.x << "," << c.y;
        if (c.button == 7) {
            EXPECT_TRUE(events.events.empty()) << c.x << "," << c.y; // no capture, no event
        }
        buttons.Release();
    }
    for (int x = -300; x < 600; x += 7) {
        for (int y = -10; y < 400; y += 3) {
            buttons.Press(Pt(x, y));
            EXPECT_NE(buttons.GetPressed(), 6);
        }
    }
}

TEST_F(WatchButtonsTest, PressReleaseAndALostRelease) {
    CWatchButtons buttons(&events);
    Paint(buttons);
    buttons.Press(Pt(100, 100));
    buttons.Release(); // anywhere
    buttons.Release(); // nothing held: nothing happens
    buttons.Press(Pt(100, 240));
    buttons.Press(Pt(100, 300)); // the release of 4 was lost
    buttons.Press(Pt(100, 76));  // between the buttons: ends 5, holds nothing
    buttons.Release();
    const std::vector<std::string> expected = {
        "capture", "down 1 at 4294967040", "up 1", "release", "capture", "down 4 at 4294967040", "up 4",
        "capture", "down 5 at 4294967040", "up 5",
    };
    EXPECT_EQ(events.events, expected);
    EXPECT_EQ(buttons.GetPressed(), 7);
}

TEST_F(WatchButtonsTest, HeldButtonsRepeatAfter250ThenEvery100Milliseconds) {
    CWatchButtons buttons(&events);
    Paint(buttons);
    buttons.Tick();
    g_ticks += 1;
    buttons.Press(Pt(100, 240)); // just after a tick
    events.events.clear();
    std::vector<int> repeatTicks;
    for (int tick = 1; tick <= 30; ++tick) {
        g_ticks += tick == 1 ? 24 : 25;
        size_t before = events.events.size();
        buttons.Tick();
        if (events.events.size() != before) {
            repeatTicks.push_back(tick);
        }
    }
    // Ticks 25 ms apart: the 11th tick (275 ms), then every 5th (125 ms): the countdown restarts flat.
    EXPECT_EQ(repeatTicks, (std::vector<int>{11, 16, 21, 26}));
    EXPECT_EQ(events.events.front().rfind("repeat 4", 0), 0u);

    // A late tick repeats once, however late; the countdown starts again at 100.
    g_ticks += 5000;
    buttons.Tick();
    EXPECT_EQ(buttons.GetRepeatCountdown(), 100);
    g_ticks += 100;
    size_t before = events.events.size();
    buttons.Tick();
    EXPECT_EQ(events.events.size(), before); // 100 is not less than 100
    g_ticks += 1;
    buttons.Tick();
    EXPECT_EQ(events.events.size(), before + 1);

    // Released: ticks repeat nothing.
    buttons.Release();
    before = events.events.size();
    g_ticks += 1000;
    buttons.Tick();
    EXPECT_EQ(events.events.size(), before);
}
