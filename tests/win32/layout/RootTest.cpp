/*
 * Checks the layout root: how it erases a dialog's background around its controls, how locking
 * defers an erase, how it lists itself globally and owns its child tree, and how much room it
 * keeps for a status bar. Erasing is drawn into CSurface, an off-screen bitmap first filled with
 * the marker colour, so each probed pixel shows whether the root painted it. The fixture opens
 * IDD_PAINT with a tree that holds only the edit, then gives the tab control one item.
 * CRecordingTree and CCountedSpacer let the root be tested without a dialog by recording the
 * rectangle they were given and counting live instances.
 */
#include "LayoutDialog.h"

namespace {
// The fill of an unpainted pixel; it differs from the button face colour the root paints with.
const COLORREF kMarker = RGB(255, 0, 255);

// A 32-bit memory surface the size of a dialog's client area, read back with GetDIBits.
class CSurface {
public:
    // The bitmap is compatible with the screen so that it matches the display's format; the
    // previous bitmap is kept so the destructor can restore it before deleting this one.
    CSurface(int w, int h) : m_w(w), m_h(h) {
        HDC screen = ::GetDC(nullptr);
        m_bitmap = ::CreateCompatibleBitmap(screen, w, h);
        ::ReleaseDC(nullptr, screen);
        dc.CreateCompatibleDC(nullptr);
        m_old = ::SelectObject(dc, m_bitmap);
    }
    ~CSurface() {
        ::SelectObject(dc, m_old);
        ::DeleteObject(m_bitmap);
    }
    void Fill(COLORREF c) { dc.FillSolidRect(0, 0, m_w, m_h, c); }
    // Reads one pixel by copying the whole bitmap out. An out-of-range point records a test
    // failure and returns CLR_INVALID.
    COLORREF Pixel(int x, int y) {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) {
            ADD_FAILURE() << "no pixel " << x << "," << y << " on a " << m_w << " x " << m_h << " surface";
            return CLR_INVALID;
        }
        ::GdiFlush();
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = m_w;
        // A negative height asks for top-down rows, so row y starts at index y * m_w.
        bi.bmiHeader.biHeight = -m_h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<DWORD> bits((size_t)m_w * m_h);
        ::SelectObject(dc, m_old); // GetDIBits wants the bitmap out of any DC
        ::GetDIBits(dc, m_bitmap, 0, m_h, bits.data(), &bi, DIB_RGB_COLORS);
        ::SelectObject(dc, m_bitmap);
        DWORD v = bits[(size_t)y * m_w + x];
        // A 32-bit DIB pixel holds blue in the low byte and red in bits 16 to 23, so the bytes are
        // swapped back into COLORREF order.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    CDC dc;

private:
    int m_w, m_h;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// The counter goes up on construction and down on destruction, so it drops back to its old value
// only if whoever owns the spacer deleted it.
class CCountedSpacer : public CXLMLayoutRect {
public:
    explicit CCountedSpacer(int* live) : m_live(live) { ++*m_live; }
    ~CCountedSpacer() override { --*m_live; }

private:
    // The counter belongs to the test and must outlive the spacer.
    int* m_live;
};

// A tree at least 300 high that remembers the rectangle it was given.
class CRecordingTree : public CXLMLayoutObject {
public:
    // The minimum height of 300 lets the status bar test read the bar's room as the root's minimum
    // minus 300.
    void AskMinMax() override {
        m_minMax.Clear();
        m_minMax.m_nMinHeight = 300;
        m_minMax.m_nMaxWidth = m_minMax.m_nMaxHeight = XLM_UNBOUNDED;
    }
    // Records the rectangle so the test can check what the root took off for the status bar.
    void Layout(const RECT* prc, BOOL) override { given = *prc; }
    RECT given = {0, 0, 0, 0};
};

class RootTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The tree is assigned before Open is called.
        dlg.build = [](CTestLayoutDlg&) {
            // The edit at the top left, free space elsewhere; the other controls keep their template places.
            return CXLMDialog::Group(
                0,
                CXLMDialog::Group(XLM_HORZ, CXLMDialog::Control(XLM_FIXED_WIDTH | XLM_FIXED_HEIGHT, IDC_EDIT),
                                  CXLMDialog::Rect(0), -1),
                CXLMDialog::Rect(0), -1);
        };
        ASSERT_TRUE(dlg.Open());
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>("Page");
        ::SendMessageA(::GetDlgItem(dlg, IDC_TAB), TCM_INSERTITEMA, 0, (LPARAM)&item); // a tab strip to keep
        client = ClientRect(dlg);
        background = ::GetSysColor(COLOR_BTNFACE);
    }
    CTestLayoutDlg dlg{IDD_PAINT};
    CRect client;
    COLORREF background = 0;
};
} // namespace

// Fills the surface with the marker, erases through the root, and probes points: a painted point
// must show the button face colour and an unpainted one the marker. Visible controls, the tab
// strip and the size grip stay unpainted. Margins, a group box's inside, the tab display area,
// hidden controls and the status bar are painted.
TEST_F(RootTest, PaintsTheBackgroundAroundVisibleControlsOnly) {
    // The dialog class has no brush of its own here: the fill is the button face colour.
    EXPECT_EQ(::GetClassLongPtrA(dlg, GCLP_HBRBACKGROUND), 0);
    CSurface surface(client.Width(), client.Height());
    surface.Fill(kMarker);
    EXPECT_TRUE(dlg.GetRoot().EraseBackground(&surface.dc));

    CRect edit = ItemRect(dlg, IDC_EDIT), box = ItemRect(dlg, IDC_BOX), tab = ItemRect(dlg, IDC_TAB);
    CRect hidden = ItemRect(dlg, IDC_HIDDEN_BUTTON), bar;
    dlg.GetStatusBar().GetWindowRect(bar);
    dlg.ScreenToClient(bar);
    // TCM_ADJUSTRECT with FALSE shrinks the tab control's rectangle to its display area, below the
    // strip.
    CRect display = tab;
    ::SendMessageA(::GetDlgItem(dlg, IDC_TAB), TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    // These ensure that a probe 2 pixels below the tab's top falls on the strip, and that a probe
    // 2 or 3 pixels inside the bar falls in it.
    ASSERT_GT(display.top, tab.top + 4);
    ASSERT_GT(bar.Height(), 4);

    const struct {
        const char* where;
        CPoint at;
        bool painted;
    } probes[] = {
        {"margin", {2, 2}, true},
        {"the edit", edit.CenterPoint(), false},
        {"inside the group box", box.CenterPoint(), true},
        {"the tab strip", {display.left + 2, tab.top + 2}, false},
        {"the tab control's display area", display.CenterPoint(), true},
        {"a hidden control", hidden.CenterPoint(), true},
        {"the status bar", {bar.left + 3, bar.CenterPoint().y}, true},
        {"the size grip's corner", {bar.right - 2, bar.bottom - 2}, false},
        {"just outside the grip's triangle", {bar.right - bar.Height() + 2, bar.top + 2}, true},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(surface.Pixel(p.at.x, p.at.y), p.painted ? background : kMarker) << p.where;
    }
}

// Locks nest. An erase asked for while locked returns TRUE but only marks an erase as pending. The
// first of two unlocks keeps it pending, and the last one erases the window itself, not the
// surface the erase was asked for on.
TEST_F(RootTest, ErasesRequestedWhileLockedArePaintedOnceAtTheOutermostUnlock) {
    CXLMLayoutRoot& root = dlg.GetRoot();
    dlg.ShowWindow(SW_SHOW);
    // The window is painted before the mark is made, so only the erase at the last unlock can
    // paint over it.
    dlg.UpdateWindow();
    CSurface surface(client.Width(), client.Height());
    surface.Fill(kMarker);
    root.Lock(TRUE);
    root.Lock(TRUE);
    EXPECT_TRUE(root.EraseBackground(&surface.dc));
    EXPECT_TRUE(root.EraseBackground(&surface.dc));
    EXPECT_EQ(surface.Pixel(2, 2), kMarker); // nothing painted while locked
    EXPECT_TRUE(root.IsErasePending());

    // Mark the window itself; the erase at the last unlock paints over the mark.
    CClientDC windowDC(&dlg);
    windowDC.FillSolidRect(0, 0, 4, 4, kMarker);
    ASSERT_EQ(windowDC.GetPixel(2, 2), kMarker);
    root.Lock(FALSE);
    EXPECT_TRUE(root.IsErasePending());
    EXPECT_EQ(windowDC.GetPixel(2, 2), kMarker);
    root.Lock(FALSE);
    EXPECT_FALSE(root.IsErasePending());
    EXPECT_EQ(root.GetLockCount(), 0);
    EXPECT_EQ(windowDC.GetPixel(2, 2), background);
    root.Lock(FALSE); // unbalanced: ignored
    EXPECT_EQ(root.GetLockCount(), 0);
}

// The root is appended to g_XLMRootList when constructed and removed when destroyed, and it
// deletes its child tree on replacement and on destruction.
TEST_F(RootTest, EveryRootIsListedWhileItLivesAndOwnsItsTree) {
    int before = g_XLMRootList.GetCount();
    int live = 0;
    {
        CXLMLayoutRoot root;
        EXPECT_EQ(g_XLMRootList.GetCount(), before + 1);
        EXPECT_EQ(g_XLMRootList.GetTail(), &root);
        EXPECT_TRUE(root.SetChild(new CCountedSpacer(&live)));
        EXPECT_EQ(root.GetChild()->GetParent(), &root);
        // Setting no child returns FALSE, but the spacer set before is deleted anyway, as the
        // counter back at 0 shows.
        EXPECT_FALSE(root.SetChild(nullptr)); // the old tree goes all the same
        EXPECT_EQ(live, 0);
        root.SetStatusBar(TRUE);
        root.AskMinMax(); // without a tree: nothing, not even the status bar's room
        EXPECT_EQ(root.GetMinMax().m_nMinHeight, 0);
        EXPECT_EQ(root.GetMinMax().m_nMaxHeight, 0);
        EXPECT_FALSE(root.EnsureVisible(dlg.m_hWnd));
        root.SetChild(new CCountedSpacer(&live));
        root.AskMinMax();
        // The spacer asks for no height, so 4 is the least room kept for a status bar whose height
        // was never set.
        EXPECT_EQ(root.GetMinMax().m_nMinHeight, 4);
        EXPECT_EQ(root.GetMinMax().m_nMaxHeight, 9999); // capped
        CSurface surface(10, 10);
        EXPECT_FALSE(root.EraseBackground(&surface.dc)); // not attached: the dialog erases the default way
    }
    // The root's destructor deleted the second spacer.
    EXPECT_EQ(live, 0);
    EXPECT_EQ(g_XLMRootList.GetCount(), before);
}

// Each case sets the status bar flag and, unless its height is 0, the bar's height. The root then
// adds the room to the tree's 300 minimum and takes it off the bottom of the rectangle it lays
// out. For example, a bar 22 high gives a minimum of 322, and the tree gets 5,5,405,483.
TEST_F(RootTest, TheStatusBarsRoomIsItsHeightButNeverLessThanFour) {
    const struct {
        const char* name;
        BOOL statusBar;
        int height; // 0: none given
        int room;
    } cases[] = {
        {"no status bar", FALSE, 22, 0},    {"a bar whose height is not known", TRUE, 0, 4},
        {"a bar 22 high", TRUE, 22, 22},    {"a bar 4 high", TRUE, 4, 4},
        {"a bar lower than 4", TRUE, 3, 4}, {"a negative height", TRUE, -20, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXLMLayoutRoot root;
        // The root owns the tree once it is set; the pointer is kept only to read the rectangle it
        // recorded.
        auto* tree = new CRecordingTree;
        root.SetChild(tree);
        root.SetStatusBar(c.statusBar);
        if (c.height) {
            root.SetStatusBarHeight(c.height);
        }
        root.AskMinMax();
        EXPECT_EQ(root.GetMinMax().m_nMinHeight, 300 + c.room);
        EXPECT_EQ(root.GetMinMax().m_nMaxHeight, 9999); // capped
        RECT rc = {5, 5, 405, 505};
        root.Layout(&rc, FALSE);
        EXPECT_EQ(Str(tree->given), Str(CRect(5, 5, 405, 505 - c.room)));
    }
}
