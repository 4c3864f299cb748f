// The tiling fast path modelled pixel by pixel: a TILEIMAGE record run through the interpreter into a model of
// what the display draws (a pattern repeated from the image and laid with a brush origin, blocks, or tile-by-tile
// blits), checked against the record drawn the straightforward way, one tile at a time. The model draws as the
// display does when it holds the plan's pattern or block already, and as it does when it decides afresh whether
// making one pays.
#include "display/GfxCommands.h"
#include "display/TileGeometry.h"
#include "support/GfxBlock.h"
#include "support/NullGfxTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {
const DWORD WHITE = 0xFFFFFF;

struct Image {
    DWORD width = 0, height = 0;
    std::vector<DWORD> colour; // black where transparent
    std::vector<DWORD> mask;   // empty: no mask; else white where transparent, black where opaque

    // kind: 'o' opaque, 'm' a mixed mask, 'a' a mask that hides nothing, 't' one that hides everything.
    Image(DWORD w, DWORD h, char kind) : width(w), height(h), colour((size_t)w * h) {
        for (size_t i = 0; i < colour.size(); ++i) {
            colour[i] = (DWORD)(0x10203 + i * 0x9E3779B1u) & 0xFFFFFE;
        }
        if (kind == 'o') {
            return;
        }
        mask.assign(colour.size(), 0);
        for (size_t i = 0; i < mask.size(); ++i) {
            const bool hidden = kind == 't' || (kind == 'm' && (i * 7 + i / w) % 3 == 0);
            if (hidden) {
                mask[i] = WHITE;
                colour[i] = 0;
            }
        }
    }
    DWORD Colour(int64_t x, int64_t y) const { return colour[(size_t)y * width + (size_t)x]; }
    DWORD Mask(int64_t x, int64_t y) const { return mask.empty() ? 0 : mask[(size_t)y * width + (size_t)x]; }
};

struct Canvas {
    int width, height;
    std::vector<DWORD> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels((size_t)w * h) {
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = (DWORD)(i * 2654435761u) & WHITE;
        }
    }
    DWORD& At(int64_t x, int64_t y) { return pixels[(size_t)y * width + (size_t)x]; }
    // One image pixel drawn as a transparent image's two passes (AND mask, OR colour) or copied.
    void Put(int64_t x, int64_t y, const Image& image, int64_t ix, int64_t iy) {
        DWORD& d = At(x, y);
        d = image.mask.empty() ? image.Colour(ix, iy) : ((d & image.Mask(ix, iy)) | image.Colour(ix, iy));
    }
};

// The record as the command describes it: a Draw at every tile start from the corner less the phase, clipped to
// the rectangle and the surface (tiles wholly past the surface change nothing and are left out).
void TileOneByOne(Canvas& canvas, const Image& image, int phaseX, int phaseY, int left, int top, DWORD width,
                  DWORD height) {
    const int64_t right = std::min<int64_t>((int64_t)left + width, canvas.width);
    const int64_t bottom = std::min<int64_t>((int64_t)top + height, canvas.height);
    for (int64_t ty = top - phaseY; ty < bottom; ty += image.height) {
        if (ty + image.height <= top) {
            continue;
        }
        for (int64_t tx = left - phaseX; tx < right; tx += image.width) {
            for (int64_t y = std::max<int64_t>(ty, top); y < std::min<int64_t>(ty + image.height, bottom); ++y) {
                for (int64_t x = std::max<int64_t>(tx, left); x < std::min<int64_t>(tx + image.width, right); ++x) {
                    canvas.Put(x, y, image, x - tx, y - ty);
                }
            }
        }
    }
}

// What the display's image does with the tiling it is handed.
class ModelTarget : public NullGfxTarget {
public:
    ModelTarget(Canvas& canvas, const Image& image, bool held)
        : NullGfxTarget(SIZE{canvas.width, canvas.height}), m_canvas(canvas), m_image(image), m_held(held) {}
    std::string method;

    BOOL GetImageSize(DWORD, DWORD* w, DWORD* h) override {
        *w = m_image.width;
        *h = m_image.height;
        return TRUE;
    }
    void TileImage(DWORD, const RECT& area, int firstX, int firstY) override {
        // A mask that is all one way is not laid: all opaque is a copy, all hidden draws nothing.
        Image im = m_image;
        bool opaque = false, hidden = false;
        for (DWORD m : im.mask) {
            (m ? hidden : opaque) = true;
        }
        if (!im.mask.empty() && !opaque) {
            method = "nothing";
            return;
        }
        if (!hidden) {
            im.mask.clear();
        }
        const TilePlan plan =
            PlanTiling(im.width, im.height, !im.mask.empty(), (uint64_t)m_canvas.width * m_canvas.height);
        if (plan.method == TilePlan::TILE_BY_TILE ||
            (!m_held && !IsTilingWorthMaking(plan, area, firstX, firstY, im.width, im.height))) {
            method = "tile by tile";
            Blit(im, area, firstX, firstY);
            return;
        }
        // The image at the top left, repeated across, then down, by the doubling copies.
        Image block(plan.width, plan.height, 'o');
        block.mask.assign(im.mask.empty() ? 0 : block.colour.size(), 0);
        for (DWORD y = 0; y < im.height; ++y) {
            for (DWORD x = 0; x < im.width; ++x) {
                block.colour[y * plan.width + x] = im.Colour(x, y);
                if (!im.mask.empty()) {
                    block.mask[y * plan.width + x] = im.Mask(x, y);
                }
            }
        }
        Replicate(block, im.width, im.height, false);
        Replicate(block, im.width, im.height, true);
        if (plan.method == TilePlan::BLOCKS) {
            method = "blocks";
            Blit(block, area, firstX, firstY);
            return;
        }
        // A brush with its origin at the first tile: pixel (x, y) takes pattern ((x - ox) mod pw, (y - oy) mod ph).
        method = "pattern";
        const int64_t ox = PositiveModulo(firstX, plan.width), oy = PositiveModulo(firstY, plan.height);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                m_canvas.Put(x, y, block, PositiveModulo(x - ox, plan.width), PositiveModulo(y - oy, plan.height));
            }
        }
    }

private:
    void Blit(const Image& source, const RECT& area, int64_t firstX, int64_t firstY) {
        ForEachTilePart(area, firstX, firstY, source.width, source.height, [&](const RECT& d, int sx, int sy) {
            for (int y = d.top; y < d.bottom; ++y) {
                for (int x = d.left; x < d.right; ++x) {
                    m_canvas.Put(x, y, source, sx + x - d.left, sy + y - d.top);
                }
            }
        });
    }
    // Fills the block from the image in its top left corner: across the image's rows, or down the whole width.
    static void Replicate(Image& block, DWORD width, DWORD height, bool down) {
        TileCopy copies[32];
        const int count = ReplicationCopies(down ? height : width, down ? block.height : block.width, copies);
        for (int i = 0; i < count; ++i) {
            EXPECT_LE(copies[i].length, copies[i].at) << "a copy reads only what is already there";
            for (DWORD a = 0; a < copies[i].length; ++a) {
                for (DWORD b = 0; b < (down ? block.width : height); ++b) {
                    const size_t from = down ? a * block.width + b : b * block.width + a;
                    const size_t to = down ? (copies[i].at + a) * block.width + b : b * block.width + copies[i].at + a;
                    block.colour[to] = block.colour[from];
                    if (!block.mask.empty()) {
                        block.mask[to] = block.mask[from];
                    }
                }
            }
        }
    }

    Canvas& m_canvas;
    const Image& m_image;
    bool m_held;
};

struct TileCase {
    DWORD w, h;
    char kind;
    int surfaceW, surfaceH;
    const char* method; // what the display does with it when it holds the plan's pattern or block
};
} // namespace

TEST(TileGeometry, EveryTilingMatchesTheTilesDrawnOneByOne) {
    const TileCase cases[] = {
        {1, 1, 'o', 40, 30, "pattern"},
        {2, 3, 'o', 40, 30, "pattern"},
        {3, 2, 'm', 40, 30, "blocks"}, // blocks made smaller to fit the visible area
        {3, 2, 'm', 400, 200, "blocks"},
        {1, 1, 'a', 40, 30, "pattern"},
        {1, 1, 't', 40, 30, "nothing"},
        {5, 1, 'm', 40, 30, "blocks"},
        {7, 5, 'a', 40, 30, "pattern"},
        {2, 2, 't', 40, 30, "nothing"},
        {10, 100, 'm', 40, 30, "tile by tile"},   // no room for more than one image
        {50, 50, 'o', 40, 30, "tile by tile"},    // not even for one
        {130, 5, 'o', 300, 40, "pattern"},        // wide enough already: the image itself
        {300, 70, 'm', 400, 200, "tile by tile"}, // large both ways
        {260, 64, 'o', 600, 150, "tile by tile"},
    };
    for (const TileCase& c : cases) {
        const Image image(c.w, c.h, c.kind);
        // Phases around every offset within a tile and past it; corners and rectangles that cross the surface.
        std::vector<std::pair<int, int>> phases;
        for (DWORD p = 0; p <= c.w + 1; p += c.w > 20 ? c.w / 7 : 1) {
            phases.push_back({(int)p, (int)(p * 3 % (c.h + 2))});
        }
        if (c.w * c.h >= 50) { // a tile at a time from 65535 pixels out takes long with smaller images
            phases.push_back({65535, 65535 - 3});
        }
        const int sw = c.surfaceW, sh = c.surfaceH;
        const struct {
            int left, top;
            DWORD width, height;
        } rects[] = {{0, 0, (DWORD)sw, (DWORD)sh},  {3, 2, 17, 9},
                     {sw - 4, sh - 3, 100, 100},    {sw - 1, 1, 1, 1},
                     {1, 0, 0xFFFFFFFF, 5},         {0, 4, (DWORD)sw, 0xFFFFFFFF},
                     {sw / 2, sh / 2, 3, (DWORD)sh}};
        for (const auto& ph : phases) {
            for (const auto& r : rects) {
                for (bool held : {true, false}) {
                    Canvas expected(sw, sh), actual(sw, sh);
                    TileOneByOne(expected, image, ph.first, ph.second, r.left, r.top, r.width, r.height);
                    ModelTarget target(actual, image, held);
                    const GfxBlock block =
                        GfxBlock()
                            .Begin()
                            .Tile(1, (WORD)ph.first, (WORD)ph.second, (WORD)r.left, (WORD)r.top, r.width, r.height)
                            .Finish();
                    BOOL inFrame = FALSE;
                    COLORREF palette[256] = {};
                    ExecuteGfxBlock(block.Data(), block.Size(), inFrame, palette, target);
                    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + c.kind + " phase " +
                                             std::to_string(ph.first) + "," + std::to_string(ph.second) + " rect " +
                                             std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                                             std::to_string(r.width) + "x" + std::to_string(r.height) +
                                             (held ? " held" : " decided");
                    ASSERT_TRUE(expected.pixels == actual.pixels) << name;
                    if (held) {
                        ASSERT_EQ(target.method, c.method) << name;
                    }
                }
            }
        }
    }
}

TEST(TileGeometry, TilePartsCountTheTilesThatMeetTheArea) {
    const struct {
        RECT area;
        int64_t firstX, firstY;
        DWORD w, h;
        uint64_t parts;
    } cases[] = {
        {{0, 0, 32, 32}, 0, 0, 32, 32, 1},
        {{5, 4, 37, 36}, 5, 4, 32, 32, 1},
        {{5, 4, 37, 36}, 0, 0, 32, 32, 4},
        {{7, 6, 8, 7}, 0, 0, 4096, 63, 1},
        {{0, 0, 10, 10}, -3, -3, 4, 4, 16},
        {{0, 0, 10, 10}, 3, 3, 4, 4, 9},
        {{0, 0, 1024, 768}, 0, 0, 1, 1, 1024 * 768},
        {{0, 0, 1024, 768}, -65535, 0, 8, 8, 129 * 96},
        {{3, 3, 3, 9}, 0, 0, 1, 1, 0},
        {{0, 0, 5, 5}, 0, 0, 0, 5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountTileParts(c.area, c.firstX, c.firstY, c.w, c.h), c.parts)
            << c.area.left << "," << c.area.top << "-" << c.area.right << "," << c.area.bottom << " from " << c.firstX
            << "," << c.firstY << " tiles " << c.w << "x" << c.h;
    }
}

// Without a kept block, a masked image goes through the scratch block where that halves the blits at least: an area
// of a few tiles is drawn tile by tile.
TEST(TileGeometry, ScratchBlocksCoverWhatFitsAndOnlyWhereTheySaveBlits) {
    const struct {
        const char* name;
        DWORD w, h;
        RECT area;
        int64_t firstX, firstY;
        TilePlan::Method method;
        DWORD width, height;
    } cases[] = {
        {"one tile", 32, 32, {0, 0, 32, 32}, 0, 0, TilePlan::TILE_BY_TILE, 32, 32},
        {"four tiles", 16, 16, {0, 0, 32, 32}, 0, 0, TilePlan::TILE_BY_TILE, 16, 16},
        {"a pixel of a wide image", 4096, 63, {5, 5, 6, 6}, -300, 3, TilePlan::TILE_BY_TILE, 4096, 63},
        {"8x8 over 64x64", 8, 8, {0, 0, 64, 64}, 0, 0, TilePlan::BLOCKS, 64, 64},
        {"8x8 over 64x64, shifted", 8, 8, {3, 5, 67, 69}, -2, 0, TilePlan::BLOCKS, 72, 72},
        {"3x2 over the screen", 3, 2, {0, 0, 1024, 768}, 0, 0, TilePlan::BLOCKS, 255, 256},
        {"100x100 over the screen", 100, 100, {0, 0, 1024, 768}, 0, 0, TilePlan::BLOCKS, 200, 200},
        {"300x7 over the screen", 300, 7, {0, 0, 1024, 768}, 0, 0, TilePlan::TILE_BY_TILE, 300, 7},
    };
    for (const auto& c : cases) {
        const TilePlan plan = PlanScratchBlock(c.area, c.firstX, c.firstY, c.w, c.h, 256);
        EXPECT_EQ(plan.method, c.method) << c.name;
        EXPECT_EQ(plan.width, c.width) << c.name;
        EXPECT_EQ(plan.height, c.height) << c.name;
        EXPECT_LE(plan.width, 256u > c.w ? 256u : c.w) << c.name;
    }
}

// A pattern or block is made only where it pays for itself within the one tiling: sprites at their own size, cuts
// of a pixel and a few tiles are drawn tile by tile; small images over much of the screen are not.
TEST(TileGeometry, MakingPaysOnlyWhereItSavesMoreBlitsThanItCosts) {
    const uint64_t SCREEN = 1024 * 768 / 4; // what one pattern or block may hold on the display
    const struct {
        const char* name;
        DWORD w, h;
        BOOL masked;
        RECT area;
        bool worth;
    } cases[] = {
        {"masked 32x32 at its own size", 32, 32, TRUE, {100, 100, 132, 132}, false},
        {"masked 255x63 at its own size", 255, 63, TRUE, {0, 0, 255, 63}, false},
        {"a pixel of a masked 4096x63", 4096, 63, TRUE, {9, 9, 10, 10}, false},
        {"a pixel of a masked 3x3", 3, 3, TRUE, {9, 9, 10, 10}, false},
        {"opaque 32x32 at its own size", 32, 32, FALSE, {0, 0, 32, 32}, false},
        {"three opaque 16x16", 16, 16, FALSE, {0, 0, 48, 16}, false},
        {"masked 24x24 over 10 tiles", 24, 24, TRUE, {0, 0, 240, 24}, false},
        {"opaque 1x1 over the screen", 1, 1, FALSE, {0, 0, 1024, 768}, true},
        {"opaque 8x8 over the screen", 8, 8, FALSE, {0, 0, 1024, 768}, true},
        {"opaque 32x32 over the screen", 32, 32, FALSE, {0, 0, 1024, 768}, true},
        {"masked 1x1 over the screen", 1, 1, TRUE, {0, 0, 1024, 768}, true},
        {"masked 8x8 over the screen", 8, 8, TRUE, {0, 0, 1024, 768}, true},
        {"opaque 1x1 over 256x256", 1, 1, FALSE, {0, 0, 256, 256}, true},
    };
    for (const auto& c : cases) {
        const TilePlan plan = PlanTiling(c.w, c.h, c.masked, SCREEN);
        EXPECT_EQ(IsTilingWorthMaking(plan, c.area, c.area.left, c.area.top, c.w, c.h) != 0, c.worth) << c.name;
    }
}

TEST(TileGeometry, PatternsAndBlocksStayWithinTheBudget) {
    const uint64_t SCREEN = 1024 * 768, SMALL = 480 * 320;
    struct Case {
        DWORD w, h;
        BOOL masked;
        uint64_t budget;
        TilePlan::Method method;
        DWORD width, height;
    };
    const Case cases[] = {
        {1, 1, FALSE, SCREEN, TilePlan::PATTERN, 256, 4},
        {3, 7, FALSE, SCREEN, TilePlan::PATTERN, 258, 7},
        {128, 1, FALSE, SCREEN, TilePlan::PATTERN, 256, 4},
        {255, 63, FALSE, SCREEN, TilePlan::PATTERN, 510, 63},
        {4096, 63, FALSE, SCREEN, TilePlan::PATTERN, 4096, 63},
        {1, 4096, FALSE, SCREEN, TilePlan::PATTERN, 192, 4096},
        {1, 4096, FALSE, SMALL, TilePlan::PATTERN, 37, 4096},
        {1, 1, TRUE, SCREEN, TilePlan::BLOCKS, 256, 64},
        {3, 7, TRUE, SCREEN, TilePlan::BLOCKS, 258, 70},
        {300, 2, TRUE, SCREEN, TilePlan::BLOCKS, 300, 64},
        {2, 4096, TRUE, SMALL, TilePlan::BLOCKS, 36, 4096},
        {256, 64, FALSE, SCREEN, TilePlan::TILE_BY_TILE, 256, 64},
        {256, 64, TRUE, SCREEN, TilePlan::TILE_BY_TILE, 256, 64},
        {200, 4096, FALSE, SCREEN, TilePlan::TILE_BY_TILE, 200, 4096},
        {100, 4096, TRUE, SMALL, TilePlan::TILE_BY_TILE, 100, 4096},
        {1, 0, FALSE, SCREEN, TilePlan::TILE_BY_TILE, 1, 0},
        {10, 10, TRUE, 50, TilePlan::TILE_BY_TILE, 10, 10},
        {4096, 4096, FALSE, SCREEN, TilePlan::TILE_BY_TILE, 4096, 4096},
    };
    for (const Case& c : cases) {
        const TilePlan plan = PlanTiling(c.w, c.h, c.masked, c.budget);
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.masked ? " masked" : "");
        EXPECT_EQ(plan.method, c.method) << name;
        EXPECT_EQ(plan.width, c.width) << name;
        EXPECT_EQ(plan.height, c.height) << name;
        EXPECT_EQ(plan.width, c.w * plan.repeatX) << name;
        EXPECT_EQ(plan.height, c.h * plan.repeatY) << name;
        if (plan.method != TilePlan::TILE_BY_TILE) {
            EXPECT_LE((uint64_t)plan.width * plan.height, c.budget) << name;
        }
    }
}

// The stretch modelled by where its pixel centres fall in the source: pixel u of a stretch of [srcStart,
// srcStart + srcLength) onto [destStart, destStart + destLength) samples srcStart + (u - destStart + 0.5) *
// srcLength / destLength. Every pixel of the area must sample where the tile drawn whole at its start would.
TEST(TileGeometry, GradientStretchesSampleWhereTheWholeTileWould) {
    const int64_t LIMIT = int64_t(1) << 31;
    const DWORD source = 1024, visible = 600;
    const DWORD sides[] = {1,          2,         3, 7, 100, 599, 600, 601, 1023, 4096, 65535, 1u << 20, (1u << 20) + 1,
                           0x7FFFFFFF, 0xFFFFFFFF};
    const std::pair<int64_t, int64_t> spans[] = {{0, 600}, {5, 17}, {590, 600}, {299, 300}};
    for (DWORD side : sides) {
        for (const auto& span : spans) {
            const int64_t lo = span.first, hi = span.second;
            const int64_t back = std::min<int64_t>(side - 1, 65535);
            for (int64_t first : {lo, lo - back, lo - std::min<int64_t>(back, 3), lo - back / 2}) {
                const GradientAxis axis = PlanGradientAxis(side, source, first, lo, hi, visible);
                const std::string name = "side " + std::to_string(side) + " span " + std::to_string(lo) + "-" +
                                         std::to_string(hi) + " first " + std::to_string(first);
                ASSERT_GE(axis.stretches, 1) << name;
                EXPECT_EQ(axis.whole != 0, side <= visible) << name;
                for (int i = 0; i < axis.stretches; ++i) {
                    const GradientStretch& s = axis.stretch[i];
                    EXPECT_TRUE(s.srcStart >= 0 && s.srcLength > 0 && s.srcStart + s.srcLength <= (int)source) << name;
                    EXPECT_TRUE(s.destStart > -LIMIT && s.destStart < LIMIT && s.destLength > 0) << name;
                    EXPECT_LT(s.destLength * s.srcLength, LIMIT) << name << ": past what GDI stretches";
                }
                const double tolerance = side <= GRADIENT_WHOLE_SOURCE_MAX_SIDE ? 1e-9 : 0.01;
                for (int64_t x = lo; x < hi; ++x) {
                    const int64_t held = axis.whole ? PositiveModulo(x - axis.heldStart, side) : x - axis.heldStart;
                    ASSERT_LT(held, (int64_t)axis.heldLength) << name << " at " << x;
                    double sample = -1;
                    for (int i = 0; i < axis.stretches; ++i) { // a later stretch draws over an earlier one
                        const GradientStretch& s = axis.stretch[i];
                        if (held >= s.destStart && held < s.destStart + s.destLength) {
                            sample = s.srcStart + (held - s.destStart + 0.5) * s.srcLength / (double)s.destLength;
                        }
                    }
                    const int64_t tile = first + (x - first) / side * (int64_t)side;
                    const double want = (x - tile + 0.5) * source / (double)side;
                    ASSERT_NEAR(sample, want, tolerance) << name << " at " << x;
                }
            }
        }
    }
}
