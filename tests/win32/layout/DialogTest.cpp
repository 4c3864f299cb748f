#include "LayoutDialog.h"
#include "support/win32/SystemDialogs.h"

#include <string>
#include <thread>

namespace {
HHOOK g_refuseBarHook = nullptr;

// Refuses to create status bars on this thread, as a failing creation would.
LRESULT CALLBACK RefuseStatusBars(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        char name[64] = {};
        ::GetClassNameA((HWND)wParam, name, sizeof name);
        if (lstrcmpiA(name, STATUSCLASSNAMEA) == 0) {
            return 1;
        }
    }
    return ::CallNextHookEx(g_refuseBarHook, code, wParam, lParam);
}

// An edit that stretches beside a fixed button, above a list that takes the rest of the height.
CXLMLayoutObject* EditButtonList(CTestLayoutDlg&) {
    return CXLMDialog::Group(0,
                             CXLMDialog::Group(XLM_HORZ, CXLMDialog::Control(XLM_FIXED_HEIGHT, IDC_EDIT),
                                               CXLMDialog::Control(XLM_FIXED_WIDTH | XLM_FIXED_HEIGHT, IDC_GO), -1),
                             CXLMDialog::Control(0, IDC_LIST), -1);
}

class DialogTest : public ProfileFixture {
protected:
    // Where the edit, button and list must be for the dialog's current client area.
    void ExpectEditButtonList(CTestLayoutDlg& dlg) {
        CXLMLayoutControl* edit = ControlObject(dlg, IDC_EDIT);
        CXLMLayoutControl* go = ControlObject(dlg, IDC_GO);
        ASSERT_TRUE(edit && go);
        CRect client = ClientRect(dlg);
        // Margins of 5; the tree ends a margin above the status bar.
        CRect tree(5, 5, client.right - 5, StatusBarRect(dlg).top - 5);
        int rowHeight = std::max(edit->GetOrigHeight(), go->GetOrigHeight());
        int editWidth = tree.Width() - go->GetOrigWidth() - 5;
        EXPECT_EQ(Str(ItemRect(dlg, IDC_EDIT)),
                  Str(CRect(5, 5 + (rowHeight - edit->GetOrigHeight()) / 2, 5 + editWidth,
                            5 + (rowHeight - edit->GetOrigHeight()) / 2 + edit->GetOrigHeight())));
        int goLeft = 5 + editWidth + 5;
        EXPECT_EQ(ItemRect(dlg, IDC_GO).left, goLeft);
        EXPECT_EQ(ItemRect(dlg, IDC_GO).Width(), go->GetOrigWidth());
        EXPECT_EQ(Str(ItemRect(dlg, IDC_LIST)), Str(CRect(5, 5 + rowHeight + 5, tree.right, tree.bottom)));
    }
};
} // namespace

TEST_F(DialogTest, LaysItsControlsOutWhereTheArithmeticSays) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = EditButtonList;
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.initLayoutResult, TRUE);
    EXPECT_TRUE(dlg.GetStyle() & WS_THICKFRAME);
    ExpectEditButtonList(dlg);

    dlg.MoveWindow(40, 30, 600, 420);
    ExpectEditButtonList(dlg);
    EXPECT_EQ(Str(dlg.m_rcWindow), Str(WindowRect(dlg)));

    // The status bar with its grip follows the bottom edge.
    CStatusBar& bar = dlg.GetStatusBar();
    ASSERT_TRUE(bar.IsWindow());
    EXPECT_TRUE(bar.GetStyle() & SBARS_SIZEGRIP);
    CRect barRect;
    bar.GetWindowRect(barRect);
    dlg.ScreenToClient(barRect);
    EXPECT_EQ(barRect.bottom, ClientRect(dlg).bottom);

    // Controls not in the tree stay where the template put them.
    EXPECT_TRUE(IsShown(dlg, IDC_LONG_BUTTON));
}

TEST_F(DialogTest, TrackingSizesAndSizingFollowTheLayoutsLimits) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = [](CTestLayoutDlg&) {
        // A list 200 wide and at least 100 high beside a button of fixed width: exactly 200 + 5 + button wide.
        return CXLMDialog::Group(XLM_HORZ, CXLMDialog::Control(XLM_FIXED_WIDTH, 200, 100, IDC_LIST),
                                 CXLMDialog::Control(XLM_FIXED_WIDTH, IDC_GO), -1);
    };
    ASSERT_TRUE(dlg.Open());
    CXLMLayoutControl* go = ControlObject(dlg, IDC_GO);
    ASSERT_NE(go, nullptr);
    CRect window = WindowRect(dlg), client = ClientRect(dlg);
    int frameW = window.Width() - client.Width(), frameH = window.Height() - client.Height();
    const CXLMMinMaxInfo& limits = dlg.GetRoot().GetMinMax();
    EXPECT_EQ(limits.m_nMinWidth, 200 + 5 + go->GetOrigWidth());
    EXPECT_EQ(limits.m_nMinHeight, 100 + StatusBarRect(dlg).Height()); // room for the status bar
    EXPECT_EQ(limits.m_nMaxWidth, limits.m_nMinWidth);

    MINMAXINFO mmi = {};
    mmi.ptMaxPosition.x = 1234;
    dlg.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, limits.m_nMinWidth + 10 + frameW);
    EXPECT_EQ(mmi.ptMinTrackSize.y, limits.m_nMinHeight + 10 + frameH);
    EXPECT_EQ(mmi.ptMaxTrackSize.x, limits.m_nMaxWidth + 10 + frameW);
    EXPECT_EQ(mmi.ptMaxTrackSize.y, 5000);
    EXPECT_EQ(mmi.ptMaxPosition.x, 1234); // the other members are left alone

    // The window could not be made smaller or wider than the limits at start, nor later.
    EXPECT_EQ(client.Width(), limits.m_nMaxWidth + 10);
    dlg.MoveWindow(0, 0, 80, 60);
    EXPECT_EQ(WindowRect(dlg).Width(), mmi.ptMinTrackSize.x);
    EXPECT_EQ(WindowRect(dlg).Height(), mmi.ptMinTrackSize.y);
    dlg.MoveWindow(0, 0, 900, 500);
    EXPECT_EQ(WindowRect(dlg).Width(), mmi.ptMaxTrackSize.x);
    EXPECT_EQ(WindowRect(dlg).Height(), 500);
    EXPECT_EQ(Str(ItemRect(dlg, IDC_LIST)), Str(CRect(5, 5, 205, StatusBarRect(dlg).top - 5)));
}

TEST_F(DialogTest, RecalcLayoutAppliesNewSizesAndHiddenControls) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = EditButtonList;
    ASSERT_TRUE(dlg.Open());
    dlg.MoveWindow(0, 0, 400, 300);
    CXLMLayoutControl* go = ControlObject(dlg, IDC_GO);
    CXLMLayoutControl* list = ControlObject(dlg, IDC_LIST);

    // A list that must be 500 wide: the window grows by as much as the client area must.
    int clientWidth = ClientRect(dlg).Width();
    list->SetOrigSizeFixed(500, -1);
    dlg.RecalcLayout();
    EXPECT_EQ(ClientRect(dlg).Width(), 510);
    EXPECT_EQ(WindowRect(dlg).Width(), 400 + 510 - clientWidth);
    ExpectEditButtonList(dlg);

    // A hidden button gives its place and its gap to the edit.
    go->SetVisible(FALSE);
    dlg.RecalcLayout();
    EXPECT_FALSE(IsShown(dlg, IDC_GO));
    EXPECT_EQ(ItemRect(dlg, IDC_EDIT).right, ClientRect(dlg).right - 5);
    go->SetVisible(TRUE);
    dlg.RecalcLayout();
    EXPECT_TRUE(IsShown(dlg, IDC_GO));
    ExpectEditButtonList(dlg);
}

TEST_F(DialogTest, ControlsKeepSizesSetByTheProgramAndTakeTheirBuddyAlong) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = [](CTestLayoutDlg&) {
        return CXLMDialog::Group(
            XLM_HORZ, CXLMDialog::Control(XLM_FIXED_WIDTH | XLM_FIXED_HEIGHT, 77, -1, IDC_GO),
            CXLMDialog::Control(XLM_FIXED_WIDTH | XLM_FIXED_HEIGHT | XLM_ALIGN_TOP, IDC_SPIN_EDIT, IDC_SPIN), -1);
    };
    ASSERT_TRUE(dlg.Open());
    dlg.MoveWindow(0, 0, 500, 300);
    CXLMLayoutControl* go = ControlObject(dlg, IDC_GO);
    EXPECT_EQ(go->GetOrigWidth(), 77);
    EXPECT_GT(go->GetOrigHeight(), 10); // read from the window
    EXPECT_EQ(ItemRect(dlg, IDC_GO).Width(), 77);

    // The spin control sits against the edit wherever the edit went.
    CRect edit = ItemRect(dlg, IDC_SPIN_EDIT), spin = ItemRect(dlg, IDC_SPIN);
    EXPECT_EQ(edit.top, 5);
    EXPECT_EQ((HWND)::SendMessageA(::GetDlgItem(dlg, IDC_SPIN), UDM_GETBUDDY, 0, 0), ::GetDlgItem(dlg, IDC_SPIN_EDIT));
    EXPECT_EQ(spin.top, edit.top);
    EXPECT_LE(std::abs(spin.left - edit.right), 2);

    ControlObject(dlg, IDC_SPIN_EDIT)->SetVisible(FALSE);
    dlg.RecalcLayout();
    EXPECT_FALSE(IsShown(dlg, IDC_SPIN_EDIT));
    EXPECT_FALSE(IsShown(dlg, IDC_SPIN));
}

TEST_F(DialogTest, MakeSameWidthGivesTheWidestTextToEveryListedControl) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = [](CTestLayoutDlg&) {
        return CXLMDialog::Group(XLM_HORZ, CXLMDialog::Control(XLM_FIXED_WIDTH, IDC_GO),
                                 CXLMDialog::Control(XLM_FIXED_WIDTH, IDC_LONG_BUTTON), -1);
    };
    ASSERT_TRUE(dlg.Open());
    HWND longButton = ::GetDlgItem(dlg, IDC_LONG_BUTTON);
    HDC dc = ::GetDC(longButton);
    HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageA(longButton, WM_GETFONT, 0, 0));
    SIZE text = {};
    ::GetTextExtentPoint32A(dc, "A much longer caption", 21, &text);
    ::SelectObject(dc, old);
    ::ReleaseDC(longButton, dc);

    dlg.MakeSameWidth(3, IDC_GO, IDC_LONG_BUTTON, 0);
    dlg.RecalcLayout();
    EXPECT_EQ(ItemRect(dlg, IDC_GO).Width(), text.cx + 10 + 3);
    EXPECT_EQ(ItemRect(dlg, IDC_LONG_BUTTON).Width(), text.cx + 10 + 3);
}

TEST_F(DialogTest, InitLayoutWithoutATreeFails) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.initLayoutResult, FALSE);
    EXPECT_EQ(dlg.FindControl(IDC_EDIT), nullptr);
    dlg.RecalcLayout(); // nothing to lay out, nothing breaks
}

TEST_F(DialogTest, TheBottomRowEndsAboveTheStatusBarAtEverySize) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = [](CTestLayoutDlg&) {
        // A list at least 100 high above a row that ends in a button, as the program's pages end.
        return CXLMDialog::Group(0, CXLMDialog::Control(0, 200, 100, IDC_LIST),
                                 CXLMDialog::Group(XLM_HORZ, CXLMDialog::Rect(0),
                                                   CXLMDialog::Control(XLM_FIXED_WIDTH | XLM_FIXED_HEIGHT, IDC_GO), -1),
                                 -1);
    };
    ASSERT_TRUE(dlg.Open());
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {
        {"as opened", 0, 0},
        {"made as small as it goes", 80, 60},
        {"resized larger", 600, 420},
        {"resized smaller again", 300, 220},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        if (s.width) {
            dlg.MoveWindow(0, 0, s.width, s.height);
        }
        CRect bar = StatusBarRect(dlg), go = ItemRect(dlg, IDC_GO), list = ItemRect(dlg, IDC_LIST);
        ASSERT_GT(bar.Height(), 4); // a real bar, taller than a token allowance
        EXPECT_EQ(bar.bottom, ClientRect(dlg).bottom);
        EXPECT_EQ(dlg.GetRoot().GetStatusBarHeight(), bar.Height());
        // The margin lies between the button and the bar: no overlap.
        EXPECT_EQ(go.bottom, bar.top - 5);
        EXPECT_LE(list.bottom, go.top);
        EXPECT_GE(list.Height(), 100); // the minimum size leaves the whole tree above the bar
    }
}

TEST_F(DialogTest, WithoutAStatusBarWindowTheDialogSaysSoAndKeepsFourPixels) {
    const DWORD tid = ::GetCurrentThreadId();
    std::string message;
    std::thread op([&] {
        if (HWND box = testsupport::WaitForThreadDialog(tid)) {
            message = testsupport::DialogTexts(box);
            testsupport::PressDialogButton(box, IDOK);
        }
    });
    g_refuseBarHook = ::SetWindowsHookExA(WH_CBT, RefuseStatusBars, nullptr, tid);
    ASSERT_NE(g_refuseBarHook, nullptr);
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = [](CTestLayoutDlg&) { return CXLMDialog::Group(0, CXLMDialog::Control(0, 200, 100, IDC_LIST), -1); };
    BOOL opened = dlg.Open();
    ::UnhookWindowsHookEx(g_refuseBarHook);
    g_refuseBarHook = nullptr;
    op.join();
    ASSERT_TRUE(opened);
    EXPECT_NE(message.find("Error - Statusbar"), std::string::npos) << message;
    EXPECT_EQ(dlg.GetStatusBar().m_hWnd, nullptr);
    EXPECT_TRUE(dlg.GetRoot().HasStatusBar());
    EXPECT_EQ(dlg.GetRoot().GetMinMax().m_nMinHeight, 100 + 4);
    dlg.MoveWindow(0, 0, 500, 400);
    EXPECT_EQ(ItemRect(dlg, IDC_LIST).bottom, ClientRect(dlg).bottom - 5 - 4);
}
