/*
 * Tests CStatusBar as a status bar control inside a plain frame window. It checks the bar's style,
 * id and class, its pane text and pane layout, and that RepositionBars docks it along the bottom.
 * FrameClass registers a window class that uses DefWindowProcA, and Parts reads the panes' right
 * edges back from the control.
 */
#include "framework/win32/Afx.h"

#include <gtest/gtest.h>

namespace {
const char* FrameClass() {
    // The static flag keeps the class from being registered twice in one process, where a second
    // RegisterClassA call would fail.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "StatusBarTestFrame";
        ::RegisterClassA(&wc);
        registered = true;
    }
    return "StatusBarTestFrame";
}

std::vector<int> Parts(const CStatusBar& bar) {
    int edges[8] = {};
    // SB_GETPARTS fills in up to 8 right edges and returns the number of parts, so the vector is
    // cut down to that count.
    int n = (int)bar.SendMessage(SB_GETPARTS, 8, (LPARAM)edges);
    return std::vector<int>(edges, edges + n);
}
} // namespace

TEST(CStatusBar, DocksAtTheBottomWithAGripAndAStretchingPane) {
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, FrameClass(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
    EXPECT_TRUE(bar.GetStyle() & SBARS_SIZEGRIP); // the frame can be sized
    EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_STATUS_BAR);
    char className[64] = {};
    ::GetClassNameA(bar.m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, "msctls_statusbar32");

    static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(indicators, 2));
    // Pane 1 gets a fixed width of 100; pane 0 is set to stretch on the next line.
    bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 100);
    bar.SetPaneStyle(0, SBPS_STRETCH | SBPS_NOBORDERS);
    ASSERT_TRUE(bar.SetPaneText(0, "ready"));
    EXPECT_EQ(bar.GetPaneText(0), CString("ready"));
    char text[32] = {};
    LRESULT info = bar.SendMessage(SB_GETTEXTA, 0, (LPARAM)text);
    EXPECT_STREQ(text, "ready");
    // The high word of SB_GETTEXTA's result holds the text's drawing flags; SBPS_NOBORDERS must
    // show up there as SBT_NOBORDERS.
    EXPECT_EQ(HIWORD(info) & SBT_NOBORDERS, (UINT)SBT_NOBORDERS);

    frame.MoveWindow(0, 0, 500, 350);
    // The frame is resized before repositioning, so the bar must follow the new client size.
    frame.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    CRect client, rc;
    frame.GetClientRect(client);
    bar.GetWindowRect(rc);
    // Converts the bar's screen rectangle into frame client coordinates, so it can be compared
    // with the frame's client area.
    frame.ScreenToClient(rc);
    EXPECT_EQ(rc.bottom, client.bottom);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, client.right);
    EXPECT_GT(rc.Height(), 0);
    // The stretching pane takes what the fixed one leaves; the last pane runs to the edge.
    CRect barClient;
    bar.GetClientRect(barClient);
    std::vector<int> parts = Parts(bar);
    ASSERT_EQ(parts.size(), 2u);
    // The stretching pane ends 100 short of the bar's width. For example, if the bar is 484 wide,
    // pane 0 ends at 384.
    EXPECT_EQ(parts[0], barClient.Width() - 100);
    EXPECT_EQ(parts[1], -1);
    frame.DestroyWindow();
}
