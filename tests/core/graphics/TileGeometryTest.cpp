// The tiling fast path modelled pixel by pixel: a TILEIMAGE record run through the interpreter into a model of
// what the display draws (a pattern repeated from the image and laid with a brush origin, or tile-by-tile blits),
// checked against the record drawn the straightforward way, one tile at a time.
#include "display/GfxCommands.h"
#include "display/TileGeometry.h"
#include "support/GfxBlock.h"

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
class ModelTarget : public CGfxTarget {
public:
    ModelTarget(Canvas& canvas, const Image& image) : m_canvas(canvas), m_image(image) {}
    std::string method;

    SIZE GetClientSize() override { return SIZE{m_canvas.width, m_canvas.height}; }
    SIZE GetSurfaceSize() override { return SIZE{m_canvas.width, m_canvas.height}; }
    void EndFrame() override {}
    void SetPixel(int, int, COLORREF) override {}
    void Line(int, int, int, int, COLORREF) override {}
    void FillRect(const RECT&, COLORREF) override {}
    void Text(int, COLORREF, const RECT&, int, int, const char*, int) override {}
    BOOL GetImageSize(DWORD, DWORD* w, DWORD* h) override {
        *w = m_image.width;
        *h = m_image.height;
        return TRUE;
    }
    BOOL HasFont(DWORD) override { return FALSE; }
    BOOL SetClip(const RECT&) override { return TRUE; }
    void ClearClip() override {}
    void DrawImageStretched(DWORD, int, int, int, int) override {}
    void DrawFontText(DWORD, int, int, const char*, COLORREF) override {}
    void ImageMissing(DWORD) override {}
    void FontMissing(DWORD) override {}

    void TileImage(DWORD, const RECT& area, int firstX, int firstY) override {
        const Image& im = m_image;
        const TilePlan plan = PlanTiling(im.width, im.height, (uint64_t)m_canvas.width * m_canvas.height);
        if (!plan.pattern) {
            method = "blits";
            ForEachTilePart(area, firstX, firstY, im.width, im.height, [&](const RECT& d, int sx, int sy) {
                for (int y = d.top; y < d.bottom; ++y) {
                    for (int x = d.left; x < d.right; ++x) {
                        m_canvas.Put(x, y, im, sx + x - d.left, sy + y - d.top);
                    }
                }
            });
            return;
        }
        // The pattern: the image at the left, widened by the doubling copies.
        Image pattern(plan.patternWidth, plan.patternHeight, 'o');
        pattern.mask.assign(im.mask.empty() ? 0 : pattern.colour.size(), 0);
        for (DWORD y = 0; y < im.height; ++y) {
            for (DWORD x = 0; x < im.width; ++x) {
                pattern.colour[y * plan.patternWidth + x] = im.Colour(x, y);
                if (!im.mask.empty()) {
                    pattern.mask[y * plan.patternWidth + x] = im.Mask(x, y);
                }
            }
        }
        TileCopy copies[32];
        const int count = ReplicationCopies(im.width, plan.patternWidth, copies);
        for (int i = 0; i < count; ++i) {
            EXPECT_LE(copies[i].length, copies[i].at) << "a copy reads only what is already there";
            for (DWORD y = 0; y < plan.patternHeight; ++y) {
                for (DWORD x = 0; x < copies[i].length; ++x) {
                    DWORD* row = &pattern.colour[y * plan.patternWidth];
                    row[copies[i].at + x] = row[x];
                    if (!pattern.mask.empty()) {
                        pattern.mask[y * plan.patternWidth + copies[i].at + x] =
                            pattern.mask[y * plan.patternWidth + x];
                    }
                }
            }
        }
        // A mask that is all one way is not laid: all opaque is a copy, all hidden draws nothing.
        bool opaque = false, hidden = false;
        for (DWORD m : im.mask) {
            (m ? hidden : opaque) = true;
        }
        if (!im.mask.empty() && !opaque) {
            method = "nothing";
            return;
        }
        if (!im.mask.empty() && !hidden) {
            pattern.mask.clear();
        }
        method = pattern.mask.empty() ? "pattern" : "masked pattern";
        // A brush with its origin at the first tile: pixel (x, y) takes pattern ((x - ox) mod pw, (y - oy) mod ph).
        const int64_t ox = PositiveModulo(firstX, plan.patternWidth), oy = PositiveModulo(firstY, plan.patternHeight);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                m_canvas.Put(x, y, pattern, PositiveModulo(x - ox, plan.patternWidth),
                             PositiveModulo(y - oy, plan.patternHeight));
            }
        }
    }

private:
    Canvas& m_canvas;
    const Image& m_image;
};

struct TileCase {
    DWORD w, h;
    char kind;
    int surfaceW, surfaceH;
    const char* method; // what the display does with it
};
} // namespace

TEST(TileGeometry, EveryTilingMatchesTheTilesDrawnOneByOne) {
    const TileCase cases[] = {
        {1, 1, 'o', 40, 30, "pattern"},           {2, 3, 'o', 40, 30, "pattern"},
        {3, 2, 'm', 40, 30, "masked pattern"},    {1, 1, 'a', 40, 30, "pattern"},
        {1, 1, 't', 40, 30, "nothing"},           {5, 1, 'm', 40, 30, "masked pattern"},
        {7, 5, 'a', 40, 30, "pattern"},           {2, 2, 't', 40, 30, "nothing"},
        {10, 100, 'm', 40, 30, "masked pattern"}, // the pattern narrowed to fit the visible area
        {50, 50, 'm', 40, 30, "blits"},           // no pattern fits the visible area
        {130, 5, 'o', 300, 40, "pattern"},        // wide enough already: the image itself
        {300, 70, 'm', 400, 200, "blits"},        // large both ways
        {260, 64, 'o', 600, 150, "blits"},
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
                Canvas expected(sw, sh), actual(sw, sh);
                TileOneByOne(expected, image, ph.first, ph.second, r.left, r.top, r.width, r.height);
                ModelTarget target(actual, image);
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
                                         std::to_string(r.width) + "x" + std::to_string(r.height);
                ASSERT_TRUE(expected.pixels == actual.pixels) << name;
                ASSERT_EQ(target.method, c.method) << name;
            }
        }
    }
}

TEST(TileGeometry, PatternsStayWithinTheBudget) {
    struct Case {
        DWORD w, h;
        uint64_t budget;
        BOOL pattern;
        DWORD patternWidth;
    };
    const Case cases[] = {
        {1, 1, 786432, TRUE, 128},    {3, 7, 786432, TRUE, 129},     {128, 1, 786432, TRUE, 128},
        {255, 63, 786432, TRUE, 255}, {256, 64, 786432, FALSE, 256}, {4096, 63, 786432, TRUE, 4096},
        {1, 4096, 786432, TRUE, 128}, {1, 4096, 153600, TRUE, 37},   {200, 4096, 786432, FALSE, 200},
        {1, 0, 786432, FALSE, 1},     {10, 10, 50, FALSE, 10},       {4096, 4096, 786432, FALSE, 4096},
    };
    for (const Case& c : cases) {
        const TilePlan plan = PlanTiling(c.w, c.h, c.budget);
        EXPECT_EQ(plan.pattern, c.pattern) << c.w << "x" << c.h;
        EXPECT_EQ(plan.patternWidth, c.patternWidth) << c.w << "x" << c.h;
        EXPECT_EQ(plan.patternWidth, c.w * plan.repeat) << c.w << "x" << c.h;
        if (plan.pattern) {
            EXPECT_LE((uint64_t)plan.patternWidth * plan.patternHeight, c.budget) << c.w << "x" << c.h;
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
