#include "LayoutDialog.h"

namespace {
// A scrolling column of five edits with its own scroll bar, sized so that two edits fit.
class ScrollTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        dlg.build = [this](CTestLayoutDlg& d) {
            bar.SubclassDlgItem(IDC_SCROLLBAR, &d);
            CXLMLayoutObject* column = CXLMDialog::ScrollGroup(0, &bar, Row(0), Row(1), Row(2), Row(3), Row(4), -1);
            group = static_cast<CXLMLayoutGroup*>(column);
            return column;
        };
        ASSERT_TRUE(dlg.Open());
        rowHeight = ControlObject(dlg, IDC_ROW_FIRST)->GetOrigHeight();
        barWidth = ClientRect(bar).Width();
        statusBarHeight = StatusBarRect(dlg).Height();
        SetClientHeight(2 * rowHeight + 5 + statusBarHeight + 10 + rowHeight / 2);
    }
    void TearDown() override {
        XLMRemoveFocusHook();
        dlg.DestroyWindow();
        ProfileFixture::TearDown();
    }
    static CXLMLayoutObject* Row(int i) { return CXLMDialog::Control(XLM_FIXED_HEIGHT, IDC_ROW_FIRST + i); }
    void SetClientHeight(int height) {
        CRect window = WindowRect(dlg), client = ClientRect(dlg);
        dlg.MoveWindow(window.left, window.top, 400, height + window.Height() - client.Height());
        ASSERT_EQ(ClientRect(dlg).Height(), height);
    }
    // The first row shown at the top, then the next one; the others are parked below the client area.
    void ExpectRowsFrom(int first) {
        CRect client = ClientRect(dlg);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            CRect row = ItemRect(dlg, IDC_ROW_FIRST + i);
            if (i == first || i == first + 1) {
                EXPECT_EQ(row.top, 5 + (i - first) * (rowHeight + 5));
                EXPECT_EQ(row.right, client.right - 5 - barWidth - 5);
            } else {
                EXPECT_EQ(row.top, client.bottom + 20);
            }
        }
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        bar.GetScrollInfo(SB_CTL, &si);
        EXPECT_EQ(si.nMax, 4);
        EXPECT_EQ(si.nPage, 2u);
        EXPECT_EQ(si.nPos, first);
    }
    void Scroll(UINT code, UINT pos = 0) { dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), (LPARAM)bar.m_hWnd); }

    CScrollBar bar; // outlives the dialog whose tree points at it
    CTestLayoutDlg dlg{IDD_SCROLL};
    CXLMLayoutGroup* group = nullptr;
    int rowHeight = 0, barWidth = 0, statusBarHeight = 0;
};
} // namespace

TEST_F(ScrollTest, ShowsWhatFitsBesideItsScrollBarAndScrollsOnRequest) {
    ASSERT_GT(barWidth, 0);
    EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(ItemRect(dlg, IDC_SCROLLBAR).right, ClientRect(dlg).right - 5);
    EXPECT_EQ(group->GetMaxFirstIndex(), 3);
    ExpectRowsFrom(0);
    Scroll(SB_PAGEDOWN);
    ExpectRowsFrom(2);
    Scroll(SB_LINEDOWN);
    ExpectRowsFrom(3);
    Scroll(SB_LINEDOWN); // already at the last place
    ExpectRowsFrom(3);
    Scroll(SB_THUMBTRACK, 1);
    ExpectRowsFrom(1);
    Scroll(SB_PAGEUP);
    ExpectRowsFrom(0);

    // A message from another scroll bar scrolls nothing.
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    ExpectRowsFrom(0);
}

TEST_F(ScrollTest, EverythingFitsInATallWindowAndTheBarGoes) {
    Scroll(SB_PAGEDOWN);
    SetClientHeight(5 * rowHeight + 4 * 5 + statusBarHeight + 10 + 30);
    EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(group->GetFirstVisibleIndex(), 0);
    EXPECT_EQ(ItemRect(dlg, IDC_ROW_FIRST + 4).top, 5 + 4 * (rowHeight + 5));
    EXPECT_EQ(ItemRect(dlg, IDC_ROW_FIRST).right, ClientRect(dlg).right - 5);
}

TEST_F(ScrollTest, TheFocusHookScrollsTheFocusedControlIntoView) {
    dlg.ShowWindow(SW_SHOW);
    bar.SetFocus(); // not on a row that scrolling hides
    Scroll(SB_THUMBPOSITION, 3);
    ExpectRowsFrom(3);
    ASSERT_TRUE(XLMInstallFocusHook(::GetModuleHandleA(nullptr)));
    ASSERT_NE(g_hXLMFocusHook, nullptr);
    HWND first = ::GetDlgItem(dlg, IDC_ROW_FIRST);
    ::SetFocus(first);
    EXPECT_EQ(dlg.GetRoot().GetFocusWindow(), first);
    ExpectRowsFrom(0);
    // Focus on the column's own scroll bar leaves the view as it is.
    Scroll(SB_THUMBPOSITION, 2);
    bar.SetFocus();
    ExpectRowsFrom(2);
    XLMRemoveFocusHook();
    EXPECT_EQ(g_hXLMFocusHook, nullptr);
}
