/*
 * Tests three pieces of display layout. ComputeDisplayGeometry centres a requested size in the
 * client area. ReceivingOverlayBox centres a box around a text size on the surface. FitFontSize
 * steps a font size in tenths of a point until the height measured through a CFontProbe meets a
 * target in pixels. SyntheticProbe replaces real fonts with a height function and records each
 * size it is asked to make.
 */
#include "display/DisplayGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

TEST(DisplayGeometry, TheDisplayIsCentredAndMayStartLeftOfTheClientArea) {
    struct Case {
        LONG clientW, clientH;
        DWORD reqW, reqH;
        BOOL variable;
        DisplayGeometry expected;
    };
    const Case cases[] = {
        {1026, 771, 1024, 768, FALSE, {1024, 768, 1, 1}}, {1021, 768, 1024, 768, FALSE, {1024, 768, -1, 0}},
        {1024, 768, 1024, 768, FALSE, {1024, 768, 0, 0}}, {1027, 700, 1024, 768, FALSE, {1024, 768, 1, -34}},
        {0, 0, 480, 320, FALSE, {480, 320, -240, -160}},  {1300, 900, 1024, 700, TRUE, {1300, 900, 0, 0}},
    };
    for (const Case& c : cases) {
        // The origin is half the spare room, truncated toward zero: (1026-1024)/2 is 1,
        // (1021-1024)/2 is -1 and (700-768)/2 is -34. With variable TRUE the client size itself is
        // used, at origin 0.
        DisplayGeometry g = ComputeDisplayGeometry(c.clientW, c.clientH, c.reqW, c.reqH, c.variable);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.originX, c.expected.originX) << c.clientW << "x" << c.clientH;
        EXPECT_EQ(g.originY, c.expected.originY) << c.clientW << "x" << c.clientH;
    }
}

TEST(DisplayGeometry, OverlayBoxIsCentredOnTheSurface) {
    RECT box = ReceivingOverlayBox(1024, 768, SIZE{171, 16});
    EXPECT_EQ(box.left, (1024 - 171 - 20) / 2);
    EXPECT_EQ(box.top, (768 - 16 - 20) / 2);
    // The box is the text size plus 20 each way: 171 + 20 is 191 and 16 + 20 is 36.
    EXPECT_EQ(box.right - box.left, 191);
    EXPECT_EQ(box.bottom - box.top, 36);
    RECT tiny = ReceivingOverlayBox(100, 10, SIZE{171, 16});
    // (100 - 191) / 2 is -45.5 and (10 - 36) / 2 is -13.
    EXPECT_EQ(tiny.left, -45); // truncates toward zero
    EXPECT_EQ(tiny.top, -13);
}

namespace {
// Synthetic metrics: a height for each size in tenths of a point.
class SyntheticProbe : public CFontProbe {
public:
    std::function<int(int)> heightOf;
    // The size at which MakeCandidate fails, or -1 for none.
    int failAt = -1;
    // Every size made, in order; the last one is the current candidate.
    std::vector<int> tried;
    BOOL MakeCandidate(int size) override {
        if (size == failAt) {
            return FALSE;
        }
        tried.push_back(size);
        return TRUE;
    }
    int MeasureHeight() override { return heightOf(tried.back()); }
    int Chosen() const { return tried.back(); }
};
} // namespace

TEST(FittedFont, ClimbsOrFallsToTheTargetHeight) {
    struct Case {
        const char* name;
        int points, pixels;
        std::function<int(int)> heightOf;
        int chosen, steps;
    };
    // The search starts at points times 10. At 8 points, 80 measures 10 pixels. Climbing to 12
    // pixels tries 80 to 96, which is 17 sizes. Falling from 100, which measures 12, to 95, which
    // measures 11, tries 6 sizes.
    const Case cases[] = {
        {"exact at the start", 8, 10, [](int s) { return s / 8; }, 80, 1},
        {"climbs to an exact fit", 8, 12, [](int s) { return s / 8; }, 96, 17},
        {"falls to an exact fit", 10, 11, [](int s) { return s / 8; }, 95, 6},
        // 10 or 12 pixels, never 11: climbing ends at the first size that is too tall.
        {"climbs past a gap", 8, 11, [](int s) { return s < 85 ? 10 : 12; }, 85, 6},
        // Falling ends at the first size that is too short.
        {"falls past a gap", 9, 11, [](int s) { return s < 85 ? 10 : 12; }, 84, 7},
        // A font that does not scale: the search stops after its bound instead of climbing for ever.
        {"never reaches the height", 7, 9, [](int) { return 5; }, 70 + FITTED_FONT_MAX_STEPS,
         FITTED_FONT_MAX_STEPS + 1},
        // Falling stops at one tenth of a point.
        {"always too tall", 6, 8, [](int) { return 50; }, 1, 60},
    };
    for (const Case& c : cases) {
        SyntheticProbe probe;
        probe.heightOf = c.heightOf;
        EXPECT_TRUE(FitFontSize(c.points, c.pixels, probe)) << c.name;
        EXPECT_EQ(probe.Chosen(), c.chosen) << c.name;
        EXPECT_EQ((int)probe.tried.size(), c.steps) << c.name;
    }
}

TEST(FittedFont, ACandidateThatCannotBeMadeEndsWithoutAFont) {
    SyntheticProbe probe;
    probe.heightOf = [](int s) { return s / 10; };
    probe.failAt = 83;
    // Sizes 80, 81 and 82 measure 8 pixels, short of 12, so the climb reaches 83; its failure ends
    // the search with FALSE.
    EXPECT_FALSE(FitFontSize(8, 12, probe));
    EXPECT_EQ(probe.tried.size(), 3u);
}
