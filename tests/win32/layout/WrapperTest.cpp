/*
 * Checks the two wrappers that frame a single child: a group box, and a tab control that puts its
 * child in the display area. The fixture's Open builds a group holding one wrapper of each kind
 * and keeps pointers to them, so the tests can read their minimum sizes and compare the controls'
 * rectangles after a resize. A group box adds 10 on each side and at the bottom and 20 at the top
 * for its caption. A tab wrapper adds the frame that TCM_ADJUSTRECT reports. The factories reject
 * a null child, and a wrapper accepts only its first child.
 */
#include "LayoutDialog.h"

namespace {
class WrapperTest : public ProfileFixture {
protected:
    void Open(DWORD boxFlags = 0) {
        // The lambda captures this so that the subclassed tab control and the two wrapper pointers
        // land in the fixture's members.
        dlg.build = [this, boxFlags](CTestLayoutDlg& d) {
            tab.SubclassDlgItem(IDC_TAB, &d);
            box = CXLMDialog::GrpCtrl(boxFlags, IDC_BOX, CXLMDialog::Control(0, 100, 50, IDC_BOX_BUTTON));
            tabWrapper = CXLMDialog::TabCtrl(0, &tab, CXLMDialog::Control(0, 300, 200, IDC_TAB_LIST));
            return CXLMDialog::Group(0, box, tabWrapper, -1);
        };
        ASSERT_TRUE(dlg.Open());
    }
    CTabCtrl tab; // outlives the dialog whose tree points at it
    CTestLayoutDlg dlg{IDD_WRAPPERS};
    CXLMLayoutObject* box = nullptr;
    CXLMLayoutObject* tabWrapper = nullptr;
};
} // namespace

TEST_F(WrapperTest, GroupBoxFramesItsChildWithRoomForTheCaption) {
    Open();
    // 100 wide plus 10 on each side gives 120; 50 high plus 20 for the caption and 10 at the
    // bottom gives 80.
    EXPECT_EQ(box->GetMinMax().m_nMinWidth, 120);
    EXPECT_EQ(box->GetMinMax().m_nMinHeight, 80);
    dlg.MoveWindow(0, 0, 600, 700);
    CRect frame = ItemRect(dlg, IDC_BOX);
    EXPECT_EQ(frame.TopLeft(), CPoint(5, 5));
    EXPECT_EQ(frame.right, ClientRect(dlg).right - 5);
    EXPECT_EQ(Str(ItemRect(dlg, IDC_BOX_BUTTON)),
              Str(CRect(frame.left + 10, frame.top + 20, frame.right - 10, frame.bottom - 10)));
    // The button is above the group box, so it is drawn over it.
    HWND above = ::GetWindow(::GetDlgItem(dlg, IDC_BOX_BUTTON), GW_HWNDNEXT);
    bool boxBelow = false;
    // GW_HWNDNEXT walks down the Z order from the button, so finding the box on the way means the
    // box lies below the button.
    for (; above; above = ::GetWindow(above, GW_HWNDNEXT)) {
        boxBelow |= above == ::GetDlgItem(dlg, IDC_BOX);
    }
    EXPECT_TRUE(boxBelow);
}

TEST_F(WrapperTest, TabControlPutsItsChildInTheDisplayArea) {
    Open();
    CRect frame(0, 0, 0, 0);
    // Adjusting an empty rectangle with TRUE gives the frame the tab control adds around a display
    // area; its width and height are that frame's size.
    tab.SendMessage(TCM_ADJUSTRECT, TRUE, (LPARAM)&frame);
    ASSERT_GT(frame.Height(), 0);
    // The wrapper is as wide as the wider of the child's minimum and the tab frame's width, and as
    // high as both heights together.
    EXPECT_EQ(tabWrapper->GetMinMax().m_nMinWidth, std::max(300, (int)frame.Width()));
    EXPECT_EQ(tabWrapper->GetMinMax().m_nMinHeight, 200 + frame.Height());
    dlg.MoveWindow(0, 0, 600, 700);
    CRect tabRect = ItemRect(dlg, IDC_TAB), display = tabRect;
    tab.SendMessage(TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    // The tab wrapper is last in the group, so it reaches down to the 5-pixel margin above the
    // status bar.
    EXPECT_EQ(tabRect.bottom, StatusBarRect(dlg).top - 5);
    EXPECT_EQ(Str(ItemRect(dlg, IDC_TAB_LIST)), Str(display));
    EXPECT_EQ(dlg.FindControl(IDC_TAB_LIST), nullptr); // controls in a wrapper are not found through it
}

TEST_F(WrapperTest, AHiddenGroupBoxHidesItsChildToo) {
    // XLM_HIDDEN on the box hides its child as well; making the box visible and laying out again
    // shows both.
    Open(XLM_HIDDEN);
    EXPECT_FALSE(IsShown(dlg, IDC_BOX));
    EXPECT_FALSE(IsShown(dlg, IDC_BOX_BUTTON));
    box->SetVisible(TRUE);
    dlg.RecalcLayout();
    EXPECT_TRUE(IsShown(dlg, IDC_BOX));
    EXPECT_TRUE(IsShown(dlg, IDC_BOX_BUTTON));
}

TEST_F(WrapperTest, FactoriesRefuseAMissingChildAndWrappersTakeOnlyOne) {
    EXPECT_EQ(CXLMDialog::GrpCtrl(0, IDC_BOX, nullptr), nullptr);
    // The tab factory also rejects a null child; here it is reached through CXLMChildDialog.
    EXPECT_EQ(CXLMChildDialog::TabCtrl(0, &tab, nullptr), nullptr);
    CXLMLayoutGrpCtrl wrapper;
    CXLMLayoutRect second;
    EXPECT_TRUE(wrapper.SetChild(CXLMDialog::Rect(0)));
    EXPECT_FALSE(wrapper.SetChild(&second)); // refused, and not deleted with the wrapper
    // The refused rectangle was not given a parent.
    EXPECT_EQ(second.GetParent(), nullptr);

    // Without its tab control object a tab wrapper measures as its child.
    CXLMLayoutTabCtrl bare;
    bare.SetChild(CXLMDialog::Control(0, 30, 40, IDC_TAB_LIST));
    // With no tab control object, the wrapper's minimum is exactly its child's 30 x 40.
    bare.AskMinMax();
    EXPECT_EQ(bare.GetMinMax().m_nMinWidth, 30);
    EXPECT_EQ(bare.GetMinMax().m_nMinHeight, 40);
    RECT rc = {0, 0, 50, 50};
    bare.Layout(&rc, FALSE); // nothing to place
}
