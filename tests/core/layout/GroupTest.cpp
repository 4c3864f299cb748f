/*
 * Tests CXLMLayoutGroup's two-pass cycle: AskMinMax gathers the visible children's limits into the
 * group's own min/max, and Layout splits a rectangle among the children. Each test measures before
 * laying out, and measures again after changing visibility or selection before laying out again.
 * Rows, columns, card stacks and vertically scrolling columns are covered, with hiding, margins,
 * the 5-pixel gap, the 9999 cap, control lookup, z-order, dialog attachment and locking through
 * the parent. Results are read from each CTestLeaf's recorded rectangle, hide flag, call count and
 * call log.
 */
#include "layout/XLMLayout.h"

#include "LayoutTestLeaf.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
struct Limits {
    int min, max; // along the line
};

// A row (or column) of leaves with these limits along the line, laid out in a rectangle `extent` long.
struct LineCase {
    const char* name;
    int extent;
    std::vector<Limits> children;
    // Starts are measured from the rectangle's leading edge at 10, not from zero.
    std::vector<int> starts, sizes; // expected along the line, from the working edge
};

// Leaves take the case's limits along the line, 7 across and an unbounded maximum across, so each
// stretches over the full 40-pixel cross size; the group owns them and the returned pointers live
// only as long as it does.
std::vector<CTestLeaf*> Fill(CXLMLayoutGroup& group, const std::vector<Limits>& limits, bool horizontal) {
    std::vector<CTestLeaf*> leaves;
    for (const Limits& l : limits) {
        CTestLeaf* leaf =
            horizontal ? new CTestLeaf(l.min, 7, l.max, XLM_UNBOUNDED) : new CTestLeaf(7, l.min, XLM_UNBOUNDED, l.max);
        group.AddChild(leaf);
        leaves.push_back(leaf);
    }
    return leaves;
}

// With a 5-pixel gap: in the first case 200 - 150 - 2 * 5 = 40 spare gives 13 each with 1 left,
// fewer than three growable children, so sizes are 63. In the third case 275 spare gives 137 each,
// but the first child stops at 40 after taking 30, so the second gets the other 108 next round: 10
// + 137 + 108 = 255.
const LineCase kLineCases[] = {
    {"three fill children share the rest, one pixel stays unused",
     200,
     {{50, 9999}, {50, 9999}, {50, 9999}},
     {0, 68, 136},
     {63, 63, 63}},
    {"a fixed child does not grow, the fill child takes all", 200, {{60, 60}, {20, 9999}}, {0, 65}, {60, 135}},
    {"a child that reaches its maximum drops out of later rounds", 300, {{10, 40}, {10, 9999}}, {0, 45}, {40, 255}},
    {"space no child can take stays unused", 200, {{30, 30}, {30, 30}}, {0, 35}, {30, 30}},
    {"fewer pixels than growable children stay unused",
     25,
     {{0, 9999}, {0, 9999}, {0, 9999}, {0, 9999}},
     {0, 7, 14, 21},
     {2, 2, 2, 2}},
    {"less than one pixel per growable child: nobody grows",
     18,
     {{0, 9999}, {0, 9999}, {0, 9999}, {0, 9999}},
     {0, 5, 10, 15},
     {0, 0, 0, 0}},
    {"below the minimums nothing grows and the children overflow",
     100,
     {{50, 9999}, {50, 9999}, {50, 9999}},
     {0, 55, 110},
     {50, 50, 50}},
    {"an empty line", 100, {}, {}, {}},
};
} // namespace

TEST(CXLMLayoutGroup, RowsAndColumnsDistributeSpaceInRounds) {
    for (bool horizontal : {true, false}) {
        for (const LineCase& c : kLineCases) {
            SCOPED_TRACE(std::string(c.name) + (horizontal ? " (row)" : " (column)"));
            CXLMLayoutGroup group;
            group.SetFlags(horizontal ? XLM_HORZ : 0);
            std::vector<CTestLeaf*> leaves = Fill(group, c.children, horizontal);
            group.AskMinMax();
            // The row starts at x 10 and spans y 20..60; the column swaps the axes, so the same
            // start and cross-size checks work for both.
            RECT rc = horizontal ? RECT{10, 20, 10 + c.extent, 60} : RECT{20, 10, 60, 10 + c.extent};
            group.Layout(&rc, FALSE);
            for (size_t i = 0; i < leaves.size(); ++i) {
                SCOPED_TRACE("child " + std::to_string(i));
                const RECT& got = leaves[i]->rc;
                LONG lo = horizontal ? got.left : got.top, hi = horizontal ? got.right : got.bottom;
                LONG acrossLo = horizontal ? got.top : got.left, acrossHi = horizontal ? got.bottom : got.right;
                EXPECT_EQ(lo - 10, c.starts[i]);
                EXPECT_EQ(hi - lo, c.sizes[i]);
                EXPECT_EQ(acrossLo, 20);
                EXPECT_EQ(acrossHi, 60);
                EXPECT_FALSE(leaves[i]->hide);
            }
        }
    }
}

TEST(CXLMLayoutGroup, MeasuresRowsAndColumnsWithGapsAndTheCap) {
    struct MeasureCase {
        const char* name;
        DWORD flags;
        std::vector<CXLMMinMaxInfo> children;
        std::vector<bool> hidden;
        CXLMMinMaxInfo expected;
    };
    // Arguments go in the order minimum width, minimum height, maximum width, maximum height.
    auto mm = [](int minW, int minH, int maxW, int maxH) {
        CXLMMinMaxInfo i;
        i.m_nMinWidth = minW, i.m_nMinHeight = minH, i.m_nMaxWidth = maxW, i.m_nMaxHeight = maxH;
        return i;
    };
    // Along the line, minimums and maximums add up with 5 between visible children; across it the
    // largest minimum and smallest maximum win. Sums are capped at 9999, so 5000 + 5000 + 5 =
    // 10005 becomes 9999. A maximum below the minimum is raised to it. With no visible children
    // the maximum is 0 along the line and 9999 across it.
    const MeasureCase cases[] = {
        {"row: widths add up with gaps, heights take the tightest",
         XLM_HORZ,
         {mm(50, 20, 9999, 20), mm(30, 10, 30, 9999)},
         {false, false},
         mm(85, 20, 9999, 20)},
        {"row: finite maximum widths add up",
         XLM_HORZ,
         {mm(50, 20, 60, 40), mm(30, 10, 30, 50)},
         {false, false},
         mm(85, 20, 95, 40)},
        {"column: the same with heights",
         0,
         {mm(20, 50, 20, 9999), mm(10, 30, 9999, 30)},
         {false, false},
         mm(20, 85, 20, 9999)},
        {"row without visible children", XLM_HORZ, {mm(50, 50, 50, 50)}, {true}, mm(0, 0, 0, 9999)},
        {"column without visible children", 0, {}, {}, mm(0, 0, 9999, 0)},
        {"a hidden child adds neither size nor gap",
         XLM_HORZ,
         {mm(50, 10, 50, 10), mm(100, 99, 100, 99), mm(50, 10, 50, 10)},
         {false, true, false},
         mm(105, 10, 105, 10)},
        {"sums are capped at 9999",
         XLM_HORZ,
         {mm(5000, 1, 9999, 9999), mm(5000, 1, 9999, 9999)},
         {false, false},
         mm(9999, 1, 9999, 9999)},
        {"a maximum below the minimum is raised to it",
         XLM_HORZ,
         {mm(100, 50, 100, 20)},
         {false},
         mm(100, 50, 100, 50)},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CXLMLayoutGroup group;
        group.SetFlags(c.flags);
        for (size_t i = 0; i < c.children.size(); ++i) {
            const CXLMMinMaxInfo& l = c.children[i];
            CTestLeaf* leaf = new CTestLeaf(l.m_nMinWidth, l.m_nMinHeight, l.m_nMaxWidth, l.m_nMaxHeight);
            leaf->SetVisible(!c.hidden[i]);
            group.AddChild(leaf);
        }
        group.AskMinMax();
        const CXLMMinMaxInfo& got = group.GetMinMax();
        EXPECT_EQ(got.m_nMinWidth, c.expected.m_nMinWidth);
        EXPECT_EQ(got.m_nMinHeight, c.expected.m_nMinHeight);
        EXPECT_EQ(got.m_nMaxWidth, c.expected.m_nMaxWidth);
        EXPECT_EQ(got.m_nMaxHeight, c.expected.m_nMaxHeight);
    }
}

// The hidden child adds no width and no gap, so b starts at 50 + 5 = 55 and the hidden one gets an
// empty cell at 50..50; once shown, b moves to 50 + 5 + 40 + 5 = 100.
TEST(CXLMLayoutGroup, HiddenChildTakesNoSpaceAndGetsAnEmptyCellAtItsPlace) {
    CXLMLayoutGroup row;
    row.SetFlags(XLM_HORZ);
    auto* a = new CTestLeaf(50, 10, 50, 10);
    auto* hidden = new CTestLeaf(40, 10, 40, 10);
    auto* b = new CTestLeaf(50, 10, 50, 10);
    hidden->SetVisible(FALSE);
    row.AddChild(a);
    row.AddChild(hidden);
    row.AddChild(b);
    row.AskMinMax();
    EXPECT_EQ(hidden->asked, 0); // hidden children are not measured
    RECT rc = {0, 0, 300, 10};
    row.Layout(&rc, FALSE);
    EXPECT_EQ(b->rc.left, 55);
    EXPECT_EQ(hidden->rc.left, 50);
    EXPECT_EQ(hidden->rc.right, 50);
    EXPECT_FALSE(hidden->hide); // it hides itself by its own flag

    hidden->SetVisible(TRUE);
    row.AskMinMax();
    row.Layout(&rc, FALSE);
    EXPECT_EQ(hidden->rc.left, 55);
    EXPECT_EQ(b->rc.left, 100);
}

TEST(CXLMLayoutGroup, HiddenGroupHidesItsWholeSubtree) {
    CXLMLayoutGroup column;
    auto* row = new CXLMLayoutGroup;
    // XLM_HIDDEN on the inner group sets hide on the leaf below it; clearing it lets the leaf
    // stretch over the column's full width of 100.
    row->SetFlags(XLM_HORZ | XLM_HIDDEN);
    auto* leaf = new CTestLeaf(10, 10);
    row->AddChild(leaf);
    column.AddChild(row);
    column.AskMinMax();
    RECT rc = {0, 0, 100, 100};
    column.Layout(&rc, FALSE);
    EXPECT_TRUE(leaf->hide);
    row->SetVisible(TRUE);
    column.AskMinMax();
    column.Layout(&rc, FALSE);
    EXPECT_FALSE(leaf->hide);
    EXPECT_EQ(leaf->rc.right, 100);
}

TEST(CXLMLayoutGroup, CardStackShowsAndMeasuresOnlyTheCurrentChild) {
    CXLMLayoutGroup cards;
    cards.SetFlags(XLM_CARD);
    // An empty card stack measures as 0 minimum and 9999 maximum on both axes.
    cards.AskMinMax();
    EXPECT_EQ(cards.GetMinMax().m_nMinWidth, 0);
    EXPECT_EQ(cards.GetMinMax().m_nMaxWidth, 9999);
    EXPECT_EQ(cards.GetMinMax().m_nMaxHeight, 9999);

    auto* first = new CTestLeaf(100, 50, 200, 60);
    auto* second = new CTestLeaf(300, 40, 12000, 9999);
    cards.AddChild(first);
    cards.AddChild(second);
    EXPECT_EQ(cards.GetCurrentChild(), first);
    // Only the current card is asked, so the limits are the first card's (minimum width 100,
    // maximum height 60) and the second is never measured.
    cards.AskMinMax();
    EXPECT_EQ(cards.GetMinMax().m_nMinWidth, 100);
    EXPECT_EQ(cards.GetMinMax().m_nMaxHeight, 60);
    EXPECT_EQ(second->asked, 0);

    cards.SelectChild(2); // past the end: the old child stays
    EXPECT_EQ(cards.GetCurrentIndex(), 0u);
    // The second card's maximum width of 12000 is capped to 9999 like any sum.
    cards.SelectChild(1);
    cards.AskMinMax();
    EXPECT_EQ(cards.GetMinMax().m_nMinWidth, 300);
    EXPECT_EQ(cards.GetMinMax().m_nMaxWidth, 9999); // capped

    RECT rc = {5, 5, 400, 100};
    // Cards other than the current one get hide set; every card is still given the full rectangle.
    cards.Layout(&rc, FALSE);
    EXPECT_TRUE(first->hide);
    EXPECT_FALSE(second->hide);
    EXPECT_EQ(first->rc.right, 400); // every card gets the whole rectangle
    EXPECT_EQ(second->rc.bottom, 100);
    // Clearing the current card's flag leaves its minimum width of 300 in the measurement; after
    // the Layout call with TRUE the card ends up hidden.
    second->SetVisible(FALSE); // the current card's own flag is not consulted for sizing
    cards.AskMinMax();
    EXPECT_EQ(cards.GetMinMax().m_nMinWidth, 300);
    cards.Layout(&rc, TRUE);
    EXPECT_TRUE(second->hide);
}

TEST(CXLMLayoutGroup, CardStackNeverMeasuresAChildThatLeftIt) {
    CXLMLayoutGroup cards;
    cards.SetFlags(XLM_CARD);
    auto* first = new CTestLeaf(100, 50);
    auto* second = new CTestLeaf(300, 40);
    cards.AddChild(first);
    cards.AddChild(second);
    cards.SelectChild(1);
    // Deleting the current card leaves the stack measuring as empty; it does not fall back to the
    // first card, which is never asked.
    delete second; // e.g. a page destroyed before its dialog
    cards.AskMinMax();
    EXPECT_EQ(cards.GetMinMax().m_nMinWidth, 0);
    EXPECT_EQ(cards.GetMinMax().m_nMaxWidth, 9999);
    EXPECT_EQ(first->asked, 0);
}

TEST(CXLMLayoutGroup, FindControlAndZOrderWalkTheChildren) {
    std::vector<std::string> order;
    CXLMLayoutGroup column;
    auto* row = new CXLMLayoutGroup;
    row->SetFlags(XLM_HORZ);
    CTestLeaf* leaves[3];
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        leaves[i] = new CTestLeaf;
        leaves[i]->name = names[i];
        leaves[i]->order = &order;
        leaves[i]->id = 100 + i;
    }
    column.AddChild(leaves[0]);
    row->AddChild(leaves[1]);
    row->AddChild(leaves[2]);
    column.AddChild(row);
    leaves[2]->SetVisible(FALSE);
    // FindControl searches nested groups by id and ignores visibility; an unknown id gives
    // nullptr.
    EXPECT_EQ(column.FindControl(102), leaves[2]); // hidden children are found too
    EXPECT_EQ(column.FindControl(7), nullptr);
    // The log runs c, b, a: the nested row's children in reverse, then the column's own first
    // child, the reverse of document order.
    column.SetZOrder();
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"})); // the first child ends on top
}

TEST(CXLMLayoutGroup, AttachReachesChildrenAddedLater) {
    CXLMLayoutGroup group;
    CWnd* dialog = reinterpret_cast<CWnd*>(&group); // an opaque handle: never dereferenced by the core
    auto* before = new CTestLeaf;
    group.AddChild(before);
    // Attach passes the dialog to the children already present and to any added afterwards.
    group.Attach(dialog);
    auto* after = new CTestLeaf;
    group.AddChild(after);
    EXPECT_EQ(before->GetDialog(), dialog);
    EXPECT_EQ(after->GetDialog(), dialog);
    EXPECT_EQ(after->GetParent(), &group);
    // A null child is rejected and AddChild returns FALSE.
    EXPECT_FALSE(group.AddChild(nullptr));
}

TEST(CXLMLayoutGroup, InnerMarginsAreKeptOnEverySide) {
    CXLMLayoutGroup row;
    row.SetFlags(XLM_HORZ);
    // The minimum size shows margins of 3 across the ends of the row and 4 above and below (10 + 5
    // + 10 + 2 * 3 = 31, 10 + 2 * 4 = 18), and the -1 leaves the row's gap at 5; the 9 does not
    // change these numbers.
    row.SetInnerMargins(3, 4);
    row.SetSpacing(-1, 9); // a negative value keeps the gap
    auto* a = new CTestLeaf(10, 10);
    auto* b = new CTestLeaf(10, 10);
    row.AddChild(a);
    row.AddChild(b);
    row.AskMinMax();
    EXPECT_EQ(row.GetMinMax().m_nMinWidth, 10 + 5 + 10 + 6);
    EXPECT_EQ(row.GetMinMax().m_nMinHeight, 10 + 8);
    RECT rc = {0, 0, 31, 18}; // exactly the minimum
    // At exactly the minimum size, a starts at (3, 4) and b ends at 3 + 10 + 5 + 10 = 28 across
    // and 4 + 10 = 14 down.
    row.Layout(&rc, FALSE);
    EXPECT_EQ(a->rc.left, 3);
    EXPECT_EQ(a->rc.top, 4);
    EXPECT_EQ(b->rc.right, 28);
    EXPECT_EQ(b->rc.bottom, 14);
}

TEST(CXLMLayoutGroup, DeleteChildrenLocksThroughTheParent) {
    CLockCounter top;
    int live = 0;
    auto* group = new CXLMLayoutGroup;
    group->SetParent(&top);
    group->AddChild(new CTestLeaf(1, 1, 1, 1, &live));
    group->AddChild(new CTestLeaf(1, 1, 1, 1, &live));
    // The parent's log records one "+" then one "-" around deleting both leaves, which the test
    // name reads as a single lock and unlock.
    group->DeleteChildren();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_EQ(top.calls, "+-");
    delete group;
}

// Five children of minimum height 30 in a working height of 100: they need 170 and do not fit.
class ScrollingColumn : public ::testing::Test {
protected:
    // The counting parent records lock calls; each leaf is 40..9999 wide and exactly 30 high.
    void SetUp() override {
        column.SetFlags(XLM_VSCROLL);
        column.SetParent(&top);
        for (auto*& leaf : leaves) {
            leaf = new CTestLeaf(40, 30, 9999, 30);
            column.AddChild(leaf);
        }
    }
    void LayOut(int height) {
        column.AskMinMax();
        RECT rc = {0, 0, 200, height};
        column.Layout(&rc, FALSE);
    }
    CLockCounter top;
    CXLMLayoutGroup column;
    CTestLeaf* leaves[5];
};

// A scrolling column asks only for its tallest child, 30, not the sum of 170 with gaps.
TEST_F(ScrollingColumn, MeasuresTheTallestChildNotTheSum) {
    column.AskMinMax();
    EXPECT_EQ(column.GetMinMax().m_nMinHeight, 30);
    EXPECT_EQ(column.GetMinMax().m_nMaxHeight, 9999);
    EXPECT_EQ(column.GetMinMax().m_nMinWidth, 40);
}

TEST_F(ScrollingColumn, ShowsWhatFitsAndParksTheRestBelowTheDialog) {
    // 100 holds three children (30 + 5 + 30 + 5 + 30 = 100), so the furthest first index is 5 - 3
    // = 2; with the first index at 0 the third child spans 70..100.
    LayOut(100);
    EXPECT_EQ(column.GetMaxFirstIndex(), 2);
    EXPECT_EQ(column.GetVisibleCount(), 3);
    EXPECT_EQ(leaves[2]->rc.top, 70);
    EXPECT_EQ(leaves[2]->rc.bottom, 100);
    for (int i = 3; i < 5; ++i) {
        SCOPED_TRACE(i);
        // 20 below the (here empty) client area, at the minimum size; the first two parked stay shown.
        EXPECT_EQ(leaves[i]->rc.top, 20);
        EXPECT_EQ(leaves[i]->rc.right, 40);
        EXPECT_EQ(leaves[i]->rc.bottom, 50);
        EXPECT_FALSE(leaves[i]->hide);
    }
}

TEST_F(ScrollingColumn, EnsureChildVisibleScrollsUnderTheParentsLock) {
    LayOut(100);
    // Showing child 4 needs the first index 4 - 3 + 1 = 2; the column lays itself out again inside
    // one lock and unlock on the parent.
    column.EnsureChildVisible(4);
    EXPECT_EQ(column.GetFirstVisibleIndex(), 2);
    EXPECT_EQ(top.calls, "+-");
    EXPECT_EQ(leaves[2]->rc.top, 0);
    EXPECT_EQ(leaves[4]->rc.top, 70);
    EXPECT_EQ(leaves[0]->rc.top, 20); // parked, the last two before the view with the effective hide
    EXPECT_FALSE(leaves[0]->hide);
    EXPECT_FALSE(leaves[1]->hide);

    column.EnsureChildVisible(3); // already in view: nothing is laid out
    EXPECT_EQ(top.calls, "+-");
    column.EnsureChildVisible(0);
    EXPECT_EQ(column.GetFirstVisibleIndex(), 0);
    column.EnsureChildVisible(5); // no such child
    EXPECT_EQ(column.GetFirstVisibleIndex(), 0);
}

TEST_F(ScrollingColumn, ChildrenFarAboveTheViewAreHidden) {
    for (int i = 0; i < 3; ++i) {
        auto* leaf = new CTestLeaf(40, 30, 9999, 30);
        column.AddChild(leaf);
    }
    // Eight children, three fit: the furthest first index is 8 - 3 = 5.
    LayOut(100); // eight children: the last three fit from index 5
    EXPECT_EQ(column.GetMaxFirstIndex(), 5);
    column.EnsureChildVisible(7);
    EXPECT_EQ(column.GetFirstVisibleIndex(), 5);
    // Of the children above the view only the two just before it (3 and 4) stay shown; those
    // further up get hide set.
    EXPECT_TRUE(leaves[0]->hide);
    EXPECT_TRUE(leaves[2]->hide);
    EXPECT_FALSE(leaves[3]->hide);
    EXPECT_FALSE(leaves[4]->hide);
}

TEST_F(ScrollingColumn, EverythingFitsInATallerRectangle) {
    // Five 30-pixel children with four 5-pixel gaps need 170, so the fifth starts at 4 * 35 = 140.
    LayOut(200); // 170 needed, 30 shared out
    EXPECT_EQ(column.GetMaxFirstIndex(), 0);
    EXPECT_EQ(column.GetVisibleCount(), 5);
    EXPECT_EQ(leaves[4]->rc.top, 140);
    EXPECT_EQ(leaves[4]->rc.bottom, 170); // maximum 30: nobody grows
}
