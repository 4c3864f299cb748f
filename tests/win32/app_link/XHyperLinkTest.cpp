#include "app/win32/XHyperLink.h"

#include "resource.h"
#include "support/win32/MessagePump.h"
#include "support/win32/SurfacePixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const COLORREF kLink = RGB(0, 0, 238);
const COLORREF kVisited = RGB(85, 26, 139);
const COLORREF kHover = RGB(255, 0, 0);
const UINT_PTR kHoverTimer = 100;

struct ShellCall {
    std::string url;
    int show;
};
std::vector<ShellCall> g_calls;
INT_PTR g_shellResult = 42;

INT_PTR RecordingShell(LPCTSTR url, int show) {
    g_calls.push_back({url, show});
    return g_shellResult;
}

class XHyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_shellResult = 42;
        CXHyperLink::SetShellOpenForTest(&RecordingShell);
        ASSERT_TRUE(dlg.Create(IDD_LINK_DIALOG));
        // At the screen's bottom right, so that the link and each place the tests put the pointer lie where no
        // other test's window is: those open at the top left (in a run of them all, none reached right of x 1120 or
        // below y 928). Under Wine a process that reads late the X event its window got as the pointer came or went
        // moves the one pointer back to where it was then. The dialog runs off the screen; the link stays on it.
        ::SetWindowPos(dlg.m_hWnd, nullptr, 1100, 940, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void TearDown() override {
        dlg.DestroyWindow();
        CXHyperLink::SetShellOpenForTest(nullptr);
        ::SetCursorPos(1200, 1000);
    }

    static void PumpPending() {
        testsupport::PumpUntil([] { return true; });
    }

    // Paints what is pending, then counts the pixels of a colour in the link.
    static int Pixels(CXHyperLink& link, COLORREF colour) {
        PumpPending();
        testsupport::SurfacePixels pixels = testsupport::SurfacePixels::OfClient(link.m_hWnd);
        return pixels.Count(CRect(0, 0, pixels.Width(), pixels.Height()), colour);
    }

    static bool Underlined(CXHyperLink& link) {
        LOGFONTA lf = {};
        ::GetObjectA((HFONT)link.SendMessage(WM_GETFONT), sizeof lf, &lf);
        return lf.lfUnderline != 0;
    }

    static POINT ScreenCentre(CWnd& wnd) {
        CRect r;
        wnd.GetWindowRect(&r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Below the link, in its dialog.
    static POINT Outside(CWnd& link) {
        const POINT centre = ScreenCentre(link);
        return {centre.x, centre.y + 40};
    }

    // The mouse moves onto the link: the hover timer it arms is stopped, and the test gives each tick instead,
    // posted right after it puts the pointer in place. A tick reads the pointer from its message (GetMessagePos),
    // which a posted message takes at its posting; the timer's own tick would read it wherever some other process
    // has just moved it, and after 100 ms, which a busy machine can let pass before the test looks.
    static ::testing::AssertionResult MoveOnto(CXHyperLink& link) {
        const POINT inside = ScreenCentre(link);
        ::SetCursorPos(inside.x, inside.y);
        link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        if (!::KillTimer(link.m_hWnd, kHoverTimer)) {
            return ::testing::AssertionFailure() << "the move armed no hover timer";
        }
        return ::testing::AssertionSuccess();
    }
    static void TickAt(CXHyperLink& link, POINT screen) {
        ::SetCursorPos(screen.x, screen.y);
        link.PostMessage(WM_TIMER, kHoverTimer);
        PumpPending();
    }

    void Click(CXHyperLink& link) {
        link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        PumpPending();
    }

    CDialog dlg;
};
} // namespace

TEST_F(XHyperLinkTest, PreparesTheStaticItTakesOver) {
    EXPECT_NE(WM_XHYPERLINK_CLICKED, 0u);
    EXPECT_EQ(WM_XHYPERLINK_CLICKED, ::RegisterWindowMessageA("WM_XHYPERLINK_CLICKED"));

    CXHyperLink link;
    ASSERT_TRUE(link.SubclassDlgItem(IDC_LINK, &dlg));
    // The template text stands for the address until one is given.
    EXPECT_STREQ(link.GetURL(), "Static");
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    CString tip;
    link.GetToolTip().GetText(tip, &link, 1);
    EXPECT_STREQ(tip, "Static");

    link.SetURL("https://example.org/tavlo");
    link.SetWindowText("example.org");
    link.GetToolTip().GetText(tip, &link, 1);
    EXPECT_STREQ(tip, "https://example.org/tavlo");
    CString text;
    link.GetWindowText(text);
    EXPECT_STREQ(text, "example.org");

    // A static without text shows the address it was given before it was taken over.
    CXHyperLink empty;
    empty.SetURL("http://example.net/");
    ASSERT_TRUE(empty.SubclassDlgItem(IDC_EMPTY, &dlg));
    empty.GetWindowText(text);
    EXPECT_STREQ(text, "http://example.net/");
}

TEST_F(XHyperLinkTest, FitsItsWindowToTheTextKeepingItsAlignment) {
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {{IDC_LINK, "left"}, {IDC_CENTRE, "centred, centred image"}, {IDC_RIGHT, "right"}};
    for (const Case& c : cases) {
        HWND h = ::GetDlgItem(dlg, c.id);
        CRect before;
        ::GetWindowRect(h, &before);
        CXHyperLink link;
        ASSERT_TRUE(link.SubclassDlgItem((UINT)c.id, &dlg)) << c.name;
        CRect after;
        link.GetWindowRect(&after);

        CString text;
        link.GetWindowText(text);
        HDC dc = ::GetDC(h);
        HGDIOBJ old = ::SelectObject(dc, (HFONT)link.SendMessage(WM_GETFONT));
        SIZE extent;
        ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(h, dc);

        // Centring moves both edges by half the difference, rounded toward zero: an odd difference leaves one
        // pixel more.
        DWORD style = link.GetStyle();
        bool centred = (style & SS_TYPEMASK) == SS_CENTER, centredImage = (style & SS_CENTERIMAGE) != 0;
        EXPECT_GE(after.Width(), extent.cx) << c.name;
        EXPECT_LE(after.Width(), extent.cx + (centred ? 1 : 0)) << c.name;
        EXPECT_GE(after.Height(), extent.cy) << c.name;
        EXPECT_LE(after.Height(), extent.cy + (centredImage ? 1 : 0)) << c.name;
        if (centred) {
            EXPECT_LE(abs((after.left + after.right) - (before.left + before.right)), 1) << c.name;
        } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
            EXPECT_EQ(after.right, before.right) << c.name;
        } else {
            EXPECT_EQ(after.left, before.left) << c.name;
        }
        if (centredImage) {
            EXPECT_LE(abs((after.top + after.bottom) - (before.top + before.bottom)), 1) << c.name;
        } else {
            EXPECT_EQ(after.top, before.top) << c.name;
        }
    }
}

TEST_F(XHyperLinkTest, HoverShowsTheHoverColourUnderlineAndHandUntilTheMouseLeaves) {
    CXHyperLink link;
    ASSERT_TRUE(link.SubclassDlgItem(IDC_LINK, &dlg));
    link.SetURL("https://example.org/");
    link.SetWindowText("Example link text");
    EXPECT_GT(Pixels(link, kLink), 0);
    EXPECT_EQ(Pixels(link, kHover), 0);
    EXPECT_FALSE(Underlined(link));

    // The system's own hand cursor.
    link.SendMessage(WM_SETCURSOR, (WPARAM)link.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, (LPCSTR)IDC_HAND));

    ASSERT_TRUE(MoveOnto(link));
    EXPECT_TRUE(link.IsMouseOver());
    EXPECT_TRUE(Underlined(link));
    EXPECT_GT(Pixels(link, kHover), 0);
    EXPECT_EQ(Pixels(link, kLink), 0);

    // While the mouse stays, the hover tick changes nothing; once it is outside, the link is plain again.
    TickAt(link, ScreenCentre(link));
    EXPECT_TRUE(link.IsMouseOver());
    TickAt(link, Outside(link));
    ASSERT_FALSE(link.IsMouseOver());
    EXPECT_FALSE(Underlined(link));
    EXPECT_GT(Pixels(link, kLink), 0);
    EXPECT_EQ(Pixels(link, kHover), 0);
}

TEST_F(XHyperLinkTest, ClickOpensOnlyWebAddressesThroughTheShell) {
    struct Case {
        const char* url;
        INT_PTR shellResult;
        bool shellCalled;
        bool visited;
    };
    const Case cases[] = {
        {"https://example.org/", 42, true, true},
        {"http://example.org/page?x=1", 42, true, true},
        {"https://example.org/", 2, true, false}, // the shell failed: beep, not visited
        {"", 42, false, true},                    // nothing to open counts as done
        {"file:///c:/windows/system32/calc.exe", 42, false, false},
        {"calc.exe", 42, false, false},
        {"Static", 42, false, false},
    };
    for (const Case& c : cases) {
        CXHyperLink link;
        ASSERT_TRUE(link.SubclassDlgItem(IDC_LINK, &dlg));
        link.SetURL(c.url);
        link.SetVisited(TRUE); // a failed open also takes away an earlier visit
        g_calls.clear();
        g_shellResult = c.shellResult;
        Click(link);
        ASSERT_EQ(g_calls.size(), c.shellCalled ? 1u : 0u) << c.url;
        if (c.shellCalled) {
            EXPECT_EQ(g_calls[0].url, c.url);
            EXPECT_EQ(g_calls[0].show, SW_SHOW);
        }
        EXPECT_EQ(link.GetVisited() != FALSE, c.visited) << c.url;
        link.UnsubclassWindow();
    }
}

TEST_F(XHyperLinkTest, AVisitedLinkTurnsTheHoverColourAgainOnTheNextMove) {
    CXHyperLink link;
    ASSERT_TRUE(link.SubclassDlgItem(IDC_LINK, &dlg));
    link.SetURL("https://example.org/");
    link.SetWindowText("Example link text");
    Click(link);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_GT(Pixels(link, kVisited), 0);
    EXPECT_EQ(Pixels(link, kLink), 0);

    ASSERT_TRUE(MoveOnto(link));
    EXPECT_GT(Pixels(link, kHover), 0);
    TickAt(link, Outside(link));
    ASSERT_FALSE(link.IsMouseOver());
    EXPECT_GT(Pixels(link, kVisited), 0);
}
