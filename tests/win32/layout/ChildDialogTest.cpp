#include "LayoutDialog.h"

#include <memory>

namespace {
// A page that builds its own tree when its window is made, as the application's pages do.
class CTestPage : public CXLMChildDialog {
public:
    CTestPage(UINT id, UINT control) : CXLMChildDialog(id), m_control(control) {}
    BOOL Open(CWnd* parent) {
        if (!Create(m_nIDTemplate, parent)) {
            return FALSE;
        }
        return SetLayout(Group(0, Control(0, m_control), -1));
    }
    UINT m_control;
};

// A main dialog with a card stack of two pages.
class CPagedDlg : public CTestLayoutDlg {
public:
    CPagedDlg() : CTestLayoutDlg(IDD_SIMPLE) {
        build = [this](CTestLayoutDlg&) -> CXLMLayoutObject* {
            one->Open(this);
            two->Open(this);
            cards = Group(XLM_CARD, ChildDialog(0, one.get()), ChildDialog(0, two.get()), -1);
            return cards;
        };
    }
    ~CPagedDlg() override {
        // Pages go first, before the tree that holds their objects.
        one.reset();
        two.reset();
    }
    CXLMLayoutGroup* Cards() { return static_cast<CXLMLayoutGroup*>(cards); }

    std::unique_ptr<CTestPage> one = std::make_unique<CTestPage>(IDD_PAGE_ONE, IDC_PAGE_EDIT);
    std::unique_ptr<CTestPage> two = std::make_unique<CTestPage>(IDD_PAGE_TWO, IDC_PAGE_LIST);
    CXLMLayoutObject* cards = nullptr;
};

class ChildDialogTest : public ProfileFixture {};
} // namespace

TEST_F(ChildDialogTest, CardStackShowsTheSelectedPageLaidOutInItsOwnClientArea) {
    CPagedDlg dlg;
    ASSERT_TRUE(dlg.Open());
    dlg.MoveWindow(0, 0, 500, 400);
    CRect client = ClientRect(dlg);
    CRect slot(5, 5, client.right - 5, StatusBarRect(dlg).top - 5);
    EXPECT_TRUE(dlg.one->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dlg.two->GetStyle() & WS_VISIBLE);
    CRect page = WindowRect(*dlg.one);
    dlg.ScreenToClient(page);
    EXPECT_EQ(Str(page), Str(slot));
    // Inside the page: its own margins of 5.
    EXPECT_EQ(Str(ItemRect(*dlg.one, IDC_PAGE_EDIT)), Str(CRect(5, 5, slot.Width() - 5, slot.Height() - 5)));
    EXPECT_EQ(dlg.FindControl(IDC_PAGE_LIST), dlg.two->FindControl(IDC_PAGE_LIST));

    // The second page's list needs more room than the window has: switching grows the window.
    CXLMLayoutControl* list = ControlObject(dlg, IDC_PAGE_LIST);
    ASSERT_NE(list, nullptr);
    list->SetOrigSizeFixed(600, -1);
    dlg.Cards()->SelectChild(1);
    dlg.RecalcLayout();
    EXPECT_FALSE(dlg.one->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(dlg.two->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(ClientRect(dlg).Width(), 600 + 10 + 10);
    EXPECT_EQ(ItemRect(*dlg.two, IDC_PAGE_LIST).Width(), 600);
}

TEST_F(ChildDialogTest, APageDestroyedBeforeTheTreeLeavesItSafely) {
    CPagedDlg dlg;
    ASSERT_TRUE(dlg.Open());
    dlg.Cards()->SelectChild(1);
    dlg.RecalcLayout();
    dlg.two.reset(); // the current page goes while its dialog stays
    EXPECT_EQ(dlg.Cards()->GetChildCount(), 1);
    dlg.RecalcLayout(); // the stack must not measure the page that left it
    dlg.MoveWindow(0, 0, 300, 200);
    EXPECT_FALSE(dlg.one->GetStyle() & WS_VISIBLE);
    dlg.Cards()->SelectChild(0);
    dlg.RecalcLayout();
    EXPECT_TRUE(dlg.one->GetStyle() & WS_VISIBLE);
}

TEST_F(ChildDialogTest, APageWithoutAWindowMeasuresNothingAndDoesNothing) {
    CTestPage unopened(IDD_PAGE_ONE, IDC_PAGE_EDIT);
    unopened.SetLayout(CXLMChildDialog::Group(0, CXLMChildDialog::Control(0, 300, 300, IDC_PAGE_EDIT), -1));
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = [&](CTestLayoutDlg&) {
        return CXLMDialog::Group(XLM_HORZ, CXLMDialog::ChildDialog(0, &unopened),
                                 CXLMDialog::Control(0, 50, 20, IDC_LIST), -1);
    };
    ASSERT_TRUE(dlg.Open());
    const CXLMMinMaxInfo& page = unopened.GetLayoutObject()->GetMinMax();
    EXPECT_EQ(page.m_nMinWidth, 0);
    EXPECT_EQ(page.m_nMinHeight, 0);
    EXPECT_EQ(dlg.GetRoot().GetMinMax().m_nMinWidth, 0 + 5 + 50);
    EXPECT_EQ(dlg.FindControl(IDC_PAGE_EDIT), unopened.FindControl(IDC_PAGE_EDIT));
    dlg.DestroyWindow();
}

TEST_F(ChildDialogTest, ChildDialogFactoryAndSetLayout) {
    EXPECT_EQ(CXLMDialog::ChildDialog(0, nullptr), nullptr);
    CTestPage page(IDD_PAGE_ONE, IDC_PAGE_EDIT);
    EXPECT_EQ(CXLMDialog::ChildDialog(XLM_HIDDEN, &page), page.GetLayoutObject());
    EXPECT_EQ(page.GetLayoutObject()->GetFlags(), XLM_HIDDEN);
    EXPECT_FALSE(page.SetLayout(nullptr));
    EXPECT_EQ(page.FindControl(IDC_PAGE_EDIT), nullptr);
    // A tree measures its margins of 5 on each side without a cap; the stack caps.
    CTestLayoutDlg host(IDD_SIMPLE);
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(page.Open(&host));
    CXLMLayoutObject* obj = page.GetLayoutObject();
    obj->Attach(&host); // the page's own controls are attached, whatever dialog holds the object
    EXPECT_EQ(obj->GetDialog(), nullptr);
    CXLMLayoutControl* edit = dynamic_cast<CXLMLayoutControl*>(page.FindControl(IDC_PAGE_EDIT));
    ASSERT_NE(edit, nullptr);
    edit->SetOrigSizeFixed(200, 100);
    obj->AskMinMax();
    EXPECT_EQ(obj->GetMinMax().m_nMinWidth, 210);
    EXPECT_EQ(obj->GetMinMax().m_nMinHeight, 110);
    EXPECT_EQ(obj->GetMinMax().m_nMaxWidth, 10009);
    RECT rc = {20, 30, 230, 140};
    obj->Layout(&rc, FALSE);
    EXPECT_EQ(Str(ItemRect(page, IDC_PAGE_EDIT)), "5,5,205,105");
    page.DestroyWindow();
}
