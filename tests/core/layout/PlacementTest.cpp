/*
 * Checks the window-placement helpers with tables of rectangles and limits. It covers whether a
 * saved rectangle may be used, how a window is moved into a target and a work area, cut, and
 * resized to its limits, and how track sizes and wrapper limits are derived. It also covers how
 * fixed controls sit in their cells. Rectangles are compared as left,top,right,bottom text through
 * Str, so a mismatch prints every edge.
 */
#include "layout/XLMPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Both maxima stay unbounded unless given; the expectations below show such a maximum ending as
// 9999 or 5000 in what is derived from it.
CXLMMinMaxInfo Limits(int minW, int minH, int maxW = XLM_UNBOUNDED, int maxH = XLM_UNBOUNDED) {
    CXLMMinMaxInfo i;
    i.m_nMinWidth = minW, i.m_nMinHeight = minH, i.m_nMaxWidth = maxW, i.m_nMaxHeight = maxH;
    return i;
}

std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
} // namespace

// Read from the cases: the left edge may go down to -32760 but the top only to -32759, and a left
// or bottom of -32761 fails. Width and height must both be positive. A span from -2000000000 to
// 2000000000 fails, while -100 to 2147483647 passes.
TEST(XLMPlacement, ASavedPlacementCountsOnlyWithinTheMissingEntryBounds) {
    const struct {
        RECT rc;
        bool valid;
    } cases[] = {
        {{100, 50, 1300, 900}, true},
        {{-32760, -32760, -32760, -32760}, false}, // a first start: every entry missing
        {{-32760, 10, 500, 400}, true},            // the left may be the missing value...
        {{10, -32760, 500, 400}, false},           // ...the top may not
        {{10, -32759, 500, 400}, true},
        {{-32761, 10, 500, 400}, false},
        {{10, 10, 500, -32761}, false},
        {{500, 10, 500, 400}, false}, // empty
        {{10, 400, 500, 10}, false},  // upside down
        {{-2000000000, 10, 2000000000, 400}, false},
        {{-100, -100, 2147483647, 2147483647}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XLMIsValidPlacement(c.rc) != 0, c.valid) << Str(c.rc);
    }
}

// In every case the window is 20 wider and 50 taller than its client area, as in the 400 x 300
// template around 380 x 250. For the right-edge case, the 1200-wide target ends 20 past the 1280
// work area. It moves left by 20 to 80..1280, leaving a 1180 x 800 client.
TEST(XLMPlacement, FitWindowMovesToTheTargetAndIntoTheWorkArea) {
    const RECT workArea = {0, 0, 1280, 1024};
    // The template window 400 x 300 at (10, 10) with a client area (less margins) of 380 x 250.
    const RECT window = {10, 10, 410, 310}, client = {5, 5, 385, 255};
    const struct {
        const char* name;
        RECT target;
        CXLMMinMaxInfo limits;
        bool withWorkArea;
        RECT window, client;
    } cases[] = {
        {"no saved placement: the template rectangle", window, Limits(0, 0), true, window, client},
        {"saved inside the work area", {100, 50, 700, 450}, Limits(0, 0), true, {100, 50, 700, 450}, {5, 5, 585, 355}},
        {"partly outside at the right: shifted left",
         {100, 50, 1300, 900},
         Limits(0, 0),
         true,
         {80, 50, 1280, 900},
         {5, 5, 1185, 805}},
        {"wider than the work area: shifted to the left edge, then cut",
         {100, 50, 2100, 900},
         Limits(0, 0),
         true,
         {0, 50, 1280, 900},
         {5, 5, 1265, 805}},
        {"cut, then widened again by the minimum: the second pass only shifts",
         {100, 50, 2100, 900},
         Limits(1300, 0),
         true,
         {0, 50, 1320, 900},
         {5, 5, 1305, 805}},
        {"negative coordinates: shifted into the work area",
         {-300, -200, 300, 200},
         Limits(0, 0),
         true,
         {0, 0, 600, 400},
         {5, 5, 585, 355}},
        {"taller than the work area", {10, -50, 410, 1100}, Limits(0, 0), true, {10, 0, 410, 1024}, {5, 5, 385, 979}},
        {"without a work area the saved rectangle stays",
         {-300, -200, 300, 200},
         Limits(0, 0),
         false,
         {-300, -200, 300, 200},
         {5, 5, 585, 355}},
        {"the maximum shrinks the window", window, Limits(0, 0, 200, 100), true, {10, 10, 230, 160}, {5, 5, 205, 105}},
        {"a width beyond 32 bits is bounded by the maximum without wrapping",
         {-32760, 0, 2147483647, 100},
         Limits(0, 0),
         false,
         {-32760, 0, -22741, 100},
         {5, 5, 10004, 55}},
    };
    // In the last case the target's width does not fit an int; the client comes out 9999 wide, so
    // the window runs 10019 wide from -32760 to -22741.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT w = window, cl = client;
        // A null work area skips the move into it. The return value must be nonzero exactly when
        // either rectangle changed.
        BOOL changed = XLMFitWindow(&w, &cl, &c.target, c.withWorkArea ? &workArea : nullptr, c.limits);
        EXPECT_EQ(Str(w), Str(c.window));
        EXPECT_EQ(Str(cl), Str(c.client));
        EXPECT_EQ(changed != 0, Str(w) != Str(window) || Str(cl) != Str(client));
    }
}

TEST(XLMPlacement, LimitsGrowOrShrinkTheClientAreaAndTheWindowAlike) {
    // A client area (less margins) of 900 x 600 with a minimum of 1024 x 700.
    RECT window = {100, 100, 918, 640}, client = {5, 5, 905, 605};
    // The client grows from 900 x 600 to 1024 x 700, so the right and bottom of both rectangles
    // move by 124 and 100. The repeat call finds nothing to change and returns FALSE.
    EXPECT_TRUE(XLMApplyLimits(&window, &client, Limits(1024, 700)));
    EXPECT_EQ(Str(window), "100,100,1042,740");
    EXPECT_EQ(Str(client), "5,5,1029,705");
    EXPECT_FALSE(XLMApplyLimits(&window, &client, Limits(1024, 700)));
    // A maximum width of 500 takes 524 off the client and the window alike (1042 to 518); a
    // maximum height of 9999 leaves the heights.
    EXPECT_TRUE(XLMApplyLimits(&window, &client, Limits(0, 0, 500, 9999)));
    EXPECT_EQ(Str(window), "100,100,518,740");
    EXPECT_EQ(Str(client), "5,5,505,705");
}

// The expected minimum adds 10 on each axis plus the 8 x 30 frame: 1044 + 10 + 8 and 792 + 10 +
// 30. With a maximum of 300 x 200 the track maximum becomes 318 x 240 by the same sums.
TEST(XLMPlacement, TrackSizesAddTheMarginsAndTheFrameAndCapTheMaximum) {
    const RECT window = {0, 0, 1070, 840}, client = {0, 0, 1062, 810}; // frame 8 x 30
    POINT minTrack = {-1, -1}, maxTrack = {-1, -1};
    ASSERT_TRUE(XLMTrackSizes(window, client, Limits(1044, 792), &minTrack, &maxTrack));
    EXPECT_EQ(minTrack.x, 1054 + 8);
    EXPECT_EQ(minTrack.y, 802 + 30);
    EXPECT_EQ(maxTrack.x, 5000);
    EXPECT_EQ(maxTrack.y, 5000);
    ASSERT_TRUE(XLMTrackSizes(window, client, Limits(100, 100, 300, 200), &minTrack, &maxTrack));
    EXPECT_EQ(maxTrack.x, 318);
    EXPECT_EQ(maxTrack.y, 240);

    // While the client area is empty (a window being created) the defaults stay.
    POINT untouched = {-1, -1};
    // The all-zero client area leaves both outputs untouched, while a client 0 wide but 10 tall is
    // enough for TRUE.
    EXPECT_FALSE(XLMTrackSizes(RECT{0, 0, 8, 30}, RECT{0, 0, 0, 0}, Limits(10, 10), &untouched, &untouched));
    EXPECT_EQ(untouched.x, -1);
    EXPECT_TRUE(XLMTrackSizes(RECT{0, 0, 8, 40}, RECT{0, 0, 0, 10}, Limits(10, 10), &minTrack, &maxTrack));
}

TEST(XLMPlacement, WrappersAddTheirFrames) {
    CXLMMinMaxInfo box;
    // The minimum width 100 gains 20 and the height 50 gains 30. The maximum width gains the same
    // 20, to 10019, instead of stopping at 9999.
    XLMGroupBoxMinMax(Limits(100, 50, 9999, 9999), 10, 10, 10, &box);
    EXPECT_EQ(box.m_nMinWidth, 120);
    EXPECT_EQ(box.m_nMinHeight, 80);
    EXPECT_EQ(box.m_nMaxWidth, 10019); // no cap

    // A tab control whose empty display area needs a window of (-2, -25, 2, 2) around it.
    CXLMMinMaxInfo tab;
    // The height adds 27 to 200, while the width argument 4 only acts as a floor under 300.
    XLMTabMinMax(Limits(300, 200), 4, 27, 0, 0, &tab);
    EXPECT_EQ(tab.m_nMinWidth, 300); // the frame width is compared, not added
    EXPECT_EQ(tab.m_nMinHeight, 227);
    EXPECT_EQ(tab.m_nMaxWidth, 9999);
    EXPECT_EQ(tab.m_nMaxHeight, 9999);
    // Here the width comes out 42, above the derived maximum, so the maximum is raised to 42; both
    // heights grow by 31.
    XLMTabMinMax(Limits(2, 10, 3, 20), 40, 27, 1, 2, &tab);
    EXPECT_EQ(tab.m_nMinWidth, 42);
    EXPECT_EQ(tab.m_nMaxWidth, 42); // raised to the minimum
    EXPECT_EQ(tab.m_nMinHeight, 41);
    EXPECT_EQ(tab.m_nMaxHeight, 51);
}

// Centring splits the leftover span. In 10..40 a width of 20 leaves 10, giving 15..35. In 0..95 a
// width of 100 leaves -5, which halves toward zero to -2, giving -2..98.
TEST(XLMPlacement, FixedControlsAlignInTheirCells) {
    const struct {
        const char* name;
        int lo, hi, orig;
        BOOL fixed, alignLo, alignHi;
        LONG expectLo, expectHi;
    } cases[] = {
        {"a control that is not fixed fills its cell", 10, 40, 20, FALSE, FALSE, FALSE, 10, 40},
        {"centred", 10, 40, 20, TRUE, FALSE, FALSE, 15, 35},
        {"centred in a smaller cell sticks out on both sides", 0, 95, 100, TRUE, FALSE, FALSE, -2, 98},
        {"at the low edge", 10, 40, 20, TRUE, TRUE, FALSE, 10, 30},
        {"at the high edge", 10, 40, 20, TRUE, FALSE, TRUE, 20, 40},
        {"both alignments: the low edge wins", 10, 40, 20, TRUE, TRUE, TRUE, 10, 30},
    };
    for (const auto& c : cases) {
        LONG lo = 0, hi = 0;
        XLMPlaceSpan(c.lo, c.hi, c.orig, c.fixed, c.alignLo, c.alignHi, &lo, &hi);
        EXPECT_EQ(lo, c.expectLo) << c.name;
        EXPECT_EQ(hi, c.expectHi) << c.name;
    }
}

TEST(XLMPlacement, ControlAndSpacerLimits) {
    CXLMMinMaxInfo info;
    // Without flags only the minimum follows the size and the maximum is 9999; each fixed flag
    // sets that axis's maximum to the size.
    XLMControlMinMax(0, 80, 20, &info);
    EXPECT_EQ(info.m_nMinWidth, 80);
    EXPECT_EQ(info.m_nMaxWidth, 9999);
    XLMControlMinMax(XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH, 80, 20, &info);
    EXPECT_EQ(info.m_nMaxWidth, 80);
    EXPECT_EQ(info.m_nMaxHeight, 20);

    CXLMLayoutRect spacer;
    spacer.SetFlags(XLM_FIXED_WIDTH);
    // A spacer fixed in width gets a maximum width of 0, while its height stays free from 0 to
    // 9999.
    spacer.AskMinMax();
    EXPECT_EQ(spacer.GetMinMax().m_nMaxWidth, 0);
    EXPECT_EQ(spacer.GetMinMax().m_nMaxHeight, 9999);
    EXPECT_EQ(spacer.GetMinMax().m_nMinHeight, 0);
}
