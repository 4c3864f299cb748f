/*
 * Checks how a named layout dialog restores, fits and saves its window rectangle through the
 * profile that the fixture's ReadPlacement and WritePlacement helpers reach. Each test builds the
 * same one-list tree, opens the dialog, and compares its window rectangle with either the dialog
 * template's rectangle or a profile entry. The profile is read when the dialog opens and written
 * when it is destroyed, so every test checks the saved entry only after DestroyWindow. Saved
 * rectangles are moved or cut to fit the work area, widened to the tree's minimum, and taken from
 * the normal placement even when the window is minimised.
 */
#include "LayoutDialog.h"

namespace {
// The 100 x 40 control sets the tree's minimum; with 5-pixel margins the minimum test expects a
// client 110 wide and 40 + status bar + 10 high.
CXLMLayoutObject* SmallTree(CTestLayoutDlg&) {
    return CXLMDialog::Group(0, CXLMDialog::Control(0, 100, 40, IDC_LIST), -1);
}

// The work area in screen coordinates, the region the saved rectangles are fitted into.
CRect WorkArea() {
    CRect rc;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

class PlacementTest : public ProfileFixture {};
} // namespace

TEST_F(PlacementTest, AFirstStartKeepsTheTemplateRectangleAndSavesItAtTheEnd) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = SmallTree;
    ASSERT_TRUE(dlg.Open());
    CRect window = WindowRect(dlg);
    EXPECT_EQ(Str(window), Str(dlg.templateRect));
    EXPECT_EQ(ReadPlacement("LayoutTest"), "x,x,x,x"); // nothing is written before the end
    dlg.DestroyWindow();
    // The entry written on destruction is exactly the window rectangle seen while open.
    EXPECT_EQ(ReadPlacement("LayoutTest"), Str(window));
}

TEST_F(PlacementTest, ASavedPlacementIsRestoredAndFittedToTheWorkArea) {
    CRect work = WorkArea();
    // Every case needs a work area larger than 700 x 500, so that a 500 x 400 rectangle at an
    // offset of up to 200 fits inside without cutting.
    ASSERT_GT(work.Width(), 700);
    ASSERT_GT(work.Height(), 500);
    const struct {
        const char* name;
        RECT saved;
        RECT expected;
    } cases[] = {
        {"inside the work area",
         {work.left + 100, work.top + 50, work.left + 600, work.top + 450},
         {work.left + 100, work.top + 50, work.left + 600, work.top + 450}},
        {"partly beyond the right edge: shifted left",
         {work.right - 300, work.top + 50, work.right + 20, 450},
         {work.right - 320, work.top + 50, work.right, 450}},
        {"negative coordinates: shifted in",
         {work.left - 200, work.top - 150, work.left + 300, work.top + 250},
         {work.left, work.top, work.left + 500, work.top + 400}},
        {"larger than the work area: cut to it",
         {work.left - 100, work.top - 50, work.right + 1500, work.bottom + 1200},
         {work.left, work.top, work.right, work.bottom}},
        {"an invalid top: the template rectangle", {100, -32760, 600, 450}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePlacement("LayoutTest", c.saved.left, c.saved.top, c.saved.right, c.saved.bottom);
        CTestLayoutDlg dlg(IDD_SIMPLE);
        dlg.build = SmallTree;
        ASSERT_TRUE(dlg.Open());
        // An all-zero expectation marks the case that falls back to the template rectangle. For
        // example, a top of -32760 is rejected instead of being shifted into the work area.
        CRect expected = CRect(c.expected).IsRectNull() ? dlg.templateRect : CRect(c.expected);
        EXPECT_EQ(Str(WindowRect(dlg)), Str(expected));
        // The list fills the client area inside 5-pixel margins, down to 5 above the status bar,
        // whatever rectangle was restored.
        EXPECT_EQ(Str(ItemRect(dlg, IDC_LIST)),
                  Str(CRect(5, 5, ClientRect(dlg).right - 5, StatusBarRect(dlg).top - 5)));
        dlg.DestroyWindow();
        // The fitted rectangle is written back, not the saved one. For example, a rectangle 20
        // past the right edge is saved 20 further left, still 320 wide.
        EXPECT_EQ(ReadPlacement("LayoutTest"), Str(expected));
    }
}

TEST_F(PlacementTest, TheMinimumWidensASavedRectangleThatIsTooSmall) {
    // The saved rectangle is 50 x 30, smaller than the tree's 110-wide minimum client, so it is
    // widened while its top left stays at 100,100.
    WritePlacement("LayoutTest", 100, 100, 150, 130);
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = SmallTree;
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(ClientRect(dlg).Width(), 110);
    EXPECT_EQ(ClientRect(dlg).Height(), 40 + StatusBarRect(dlg).Height() + 10);
    EXPECT_EQ(WindowRect(dlg).TopLeft(), CPoint(100, 100));
}

TEST_F(PlacementTest, AWindowClosedWhileMinimisedKeepsItsLastNormalPlacement) {
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = SmallTree;
    ASSERT_TRUE(dlg.Open());
    dlg.ShowWindow(SW_SHOW);
    dlg.MoveWindow(120, 80, 420, 330);
    CRect normal = WindowRect(dlg);
    dlg.ShowWindow(SW_MINIMIZE);
    // The window is polled until it reports itself iconic, so the destruction really happens while
    // minimised.
    ASSERT_TRUE(WaitFor([&] { return dlg.IsIconic() != 0; }));
    dlg.DestroyWindow();
    EXPECT_EQ(ReadPlacement("LayoutTest"), Str(normal));
}

TEST_F(PlacementTest, ADialogWithoutANameTouchesNoProfile) {
    WritePlacement("LayoutTest", 100, 100, 600, 450);
    CTestLayoutDlg dlg(IDD_SIMPLE);
    dlg.build = SmallTree;
    dlg.name = nullptr;
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(Str(WindowRect(dlg)), Str(dlg.templateRect));
    RECT rc = {1, 2, 3, 4};
    // With no name, LoadWindowPos fails and leaves the rectangle it was given untouched.
    EXPECT_FALSE(dlg.LoadWindowPos(&rc));
    EXPECT_EQ(rc.left, 1);
    dlg.MoveWindow(10, 10, 500, 400);
    dlg.DestroyWindow();
    // The entry written before the dialog opened is still there after the move and destruction.
    EXPECT_EQ(ReadPlacement("LayoutTest"), "100,100,600,450");
}

TEST_F(PlacementTest, HostileEntriesNeitherCrashNorPlaceTheWindowOutOfReach) {
    // Rows of left, top, right and bottom strings: non-numbers, the 32-bit extremes, values beyond
    // them, and numbers with spaces, signs, suffixes or a hex prefix.
    const char* values[][4] = {
        {"abc", "def", "ghi", "jkl"},
        {"-2147483648", "-2147483648", "2147483647", "2147483647"},
        {"99999999999999999999", "1", "-99999999999999999999", "2"},
        {"  12", "34xyz", "+500", "0x300"},
    };
    CRect work = WorkArea();
    for (const auto& v : values) {
        SCOPED_TRACE(v[0]);
        // Each edge is a key named XLMDLG_LayoutTest followed by the suffix, in the XLMData
        // section of the fixture's profile file.
        const char* edges[] = {"_Left", "_Top", "_Right", "_Bottom"};
        for (int i = 0; i < 4; ++i) {
            ::WritePrivateProfileStringA("XLMData", (std::string("XLMDLG_LayoutTest") + edges[i]).c_str(), v[i],
                                         path.c_str());
        }
        CTestLayoutDlg dlg(IDD_SIMPLE);
        dlg.build = SmallTree;
        ASSERT_TRUE(dlg.Open());
        CRect window = WindowRect(dlg), inWork;
        // Whatever the entries held, the window must overlap the work area and keep at least the
        // tree's minimum width.
        EXPECT_TRUE(inWork.IntersectRect(window, work));
        EXPECT_GE(ClientRect(dlg).Width(), 110);
    }
}
