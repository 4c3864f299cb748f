// The real program against the test desk's demonstration page, as `make demo` shows it: a page of many colours
// that covers the state text, changes from frame to frame, answers a click and a key, and does all of that again
// after a Disconnect and a new Connect.
#include "DeskDemo.h"
#include "resources/resource.h"
#include "support/win32/MessagePump.h"
#include "support/win32/MonitorProcess.h"
#include "support/win32/ScreenCapture.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace testsupport;

namespace {
const COLORREF kTitle = RGB(demo_layout::kTitleRgb[0], demo_layout::kTitleRgb[1], demo_layout::kTitleRgb[2]);
const COLORREF kPlaybackFill =
    RGB(demo_layout::kPlaybackFillRgb[0], demo_layout::kPlaybackFillRgb[1], demo_layout::kPlaybackFillRgb[2]);

class DemoDeskTest : public ::testing::Test {
protected:
    CProfileGuard profile;
    CTempFile record{"tvd"};
    CTestDeskProcess desk;
    CMonitorProcess monitor;

    void SetUp() override {
        ASSERT_TRUE(desk.Start("--demo --name \"Demo Desk\" --tcp-port 0 --period 200 --duration 120 --record \"" +
                               record.Path() + "\""));
        ASSERT_TRUE(monitor.Start());
    }

    size_t Count(const std::string& line) const {
        const std::string text = record.Read();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++n;
        }
        return n;
    }
    size_t Acknowledged() const { return Count("received DGCp id=0 token="); }
    // Waits for more frames to have been acknowledged than now, so the screen shows a later one.
    ::testing::AssertionResult WaitFrames(size_t more) {
        const size_t target = Acknowledged() + more;
        if (PumpUntil([&] { return Acknowledged() >= target; }, 20000)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the display acknowledged no more frames; the desk recorded:\n"
                                             << record.Read();
    }

    HWND Control(int id, const char* className = nullptr) {
        return monitor.FindControl(monitor.MainWindow(), id, className);
    }
    HWND Display() { return Control(IDC_DISPLAY, "RemoteDisplayWnd"); }
    // The display's origin in its window: a fixed-size display sits in the middle of its slot.
    POINT Origin() {
        RECT client = {};
        ::GetClientRect(Display(), &client);
        return {(client.right - demo_layout::kWidth) / 2, (client.bottom - demo_layout::kHeight) / 2};
    }
    // A rectangle of the desk's page, read from the screen.
    bool Capture(int left, int top, int right, int bottom, CCapturedImage& shot) {
        const POINT o = Origin();
        RECT r = {o.x + left, o.y + top, o.x + right, o.y + bottom};
        ::MapWindowPoints(Display(), nullptr, reinterpret_cast<POINT*>(&r), 2);
        return CaptureScreenRect(r, shot) && shot.width == right - left && shot.height == bottom - top;
    }
    bool CapturePage(CCapturedImage& shot) { return Capture(0, 0, demo_layout::kWidth, demo_layout::kHeight, shot); }
    COLORREF PagePixel(int x, int y) {
        const POINT o = Origin();
        return ScreenPixel(Display(), o.x + x, o.y + y);
    }
    void Post(UINT message, WPARAM wParam, int x, int y) {
        const POINT o = Origin();
        ::PostMessageA(Display(), message, wParam, MAKELPARAM(o.x + x, o.y + y));
    }

    // Connects to the test's desk and waits for the page to be on the screen.
    void ConnectAndWaitForThePage() {
        ASSERT_EQ("", monitor.ConnectTo("Demo Desk", "127.0.0.1:" + WaitDeskPort(record)));
        ASSERT_TRUE(PumpUntil([&] { return Display() != nullptr; }, 10000)) << "the connected page is not shown";
        ASSERT_TRUE(WaitFrames(3));
        ASSERT_TRUE(PumpUntil([&] { return PagePixel(512, 1) == kTitle; }, 10000)) << "no title bar on the screen";
    }

    // The page has many colours and covers the state text of the connection that came before it.
    void ExpectAWholePage(const char* shotName) {
        CCapturedImage page;
        ASSERT_TRUE(CapturePage(page));
        std::set<COLORREF> colours(page.pixels.begin(), page.pixels.end());
        EXPECT_GE(colours.size(), 1000u) << "a page of few colours";
        // The state texts stand in white on a black field: the title bar has no black.
        int black = 0;
        for (int y = 0; y <= demo_layout::kTitleBottom; ++y) {
            for (int x = 0; x < page.width; ++x) {
                black += page.At(x, y) == RGB(0, 0, 0);
            }
        }
        EXPECT_EQ(0, black) << "the state text shows through the title bar";
        EXPECT_TRUE(page.SaveBmp(ArtefactPath(shotName)));
    }
    // The page on the screen goes on changing from frame to frame, and a click and a key reach the desk once
    // each and show on it.
    void ExpectALivingPage() {
        // Read above the middle of the page, where the receiving overlay comes and goes without any frame: the
        // title bar's clock and the channel faders' chase.
        CCapturedImage before, after;
        auto top = [&](CCapturedImage& shot) {
            return Capture(0, 0, demo_layout::kWidth, demo_layout::kChannelTrackBottom, shot);
        };
        ASSERT_TRUE(top(before));
        EXPECT_TRUE(PumpUntil([&] { return top(after) && after.pixels != before.pixels; }, 10000))
            << "two frames a few seconds apart show the same picture";

        // A click at the top of the "Works" fader, which stands at 0, pushes it to full.
        const int works = demo_layout::kPlaybacks - 1;
        const int x = demo_layout::PlaybackLeft(works) + demo_layout::kPlaybackWidth / 2;
        const int y = demo_layout::kPlaybackTrackTop;
        const int sample = (demo_layout::kPlaybackTrackTop + demo_layout::kPlaybackTrackBottom) / 2;
        const std::string press = "received DTch id=0 event=0 a=" + std::to_string(x) + " b=" + std::to_string(y);
        const size_t presses = Count(press), releases = Count("received DTch id=0 event=1");
        EXPECT_NE(kPlaybackFill, PagePixel(x, sample));
        Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Post(WM_LBUTTONUP, 0, x, y);
        EXPECT_TRUE(PumpUntil([&] { return Count("received DTch id=0 event=1") == releases + 1; }, 10000))
            << record.Read();
        EXPECT_EQ(presses + 1, Count(press));
        EXPECT_TRUE(PumpUntil([&] { return PagePixel(x, sample) == kPlaybackFill; }, 10000))
            << "the fader under the click did not move";

        // A key shows on the command line.
        CCapturedImage keyLine, keyLineAfter;
        using namespace demo_layout;
        ASSERT_TRUE(Capture(kKeyLineLeft, kKeyLineTop, kKeyLineRight, kKeyLineBottom, keyLine));
        const size_t keys = Count("received DKey id=0 event=0 a=10");
        Post(WM_KEYDOWN, 'A', 0, 0);
        Post(WM_KEYUP, 'A', 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return Count("received DKey id=0 event=0 a=10") == keys + 1; }, 10000))
            << record.Read();
        EXPECT_TRUE(PumpUntil(
            [&] {
                return Capture(kKeyLineLeft, kKeyLineTop, kKeyLineRight, kKeyLineBottom, keyLineAfter) &&
                       keyLineAfter.pixels != keyLine.pixels;
            },
            10000))
            << "the key is not shown";
    }
};

TEST_F(DemoDeskTest, ShowsALivingPageThatAnswersClicksAndKeys) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndWaitForThePage());
    ExpectAWholePage("e2e-demo.bmp");
    ExpectALivingPage();
    SaveWindowShot(monitor.MainWindow(), "e2e-demo-answered.bmp");
}

TEST_F(DemoDeskTest, TakesANewConnectionAfterADisconnect) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndWaitForThePage());
    HWND disconnect = Control(IDC_DISCONNECT);
    ASSERT_TRUE(disconnect);
    PostClick(disconnect);
    ASSERT_TRUE(PumpUntil([&] { return Count("received DCon") == 1 && Count("closed") == 1; }, 10000)) << record.Read();
    ASSERT_NO_FATAL_FAILURE(ConnectAndWaitForThePage());
    EXPECT_EQ(2u, Count("accepted"));
    EXPECT_EQ(2u, Count("received WSAC"));
    ExpectAWholePage("e2e-demo-again.bmp");
    // The new link lives on past its first frames as the first one did.
    ExpectALivingPage();
}
} // namespace
