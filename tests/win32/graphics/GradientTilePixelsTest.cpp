// A gradient reference with a side over 2^20 is too large for GDI's stretch arithmetic to stretch the whole
// gradient into it, so its tiling stretches only the window of the gradient's pixels around the part that shows,
// with one more source pixel each side for halftone's neighbours. Sides up to 2^21 still stretch whole under
// Wine, so there the tiling is checked against the whole gradient stretched into every tile, clipped to the area.
#include "TestSurface.h"

#include "display/win32/GdiGfxTarget.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"
#include "support/GfxBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
const int W = 64, H = 48;
const DWORD kHuge = (1u << 20) + 5, kHugest = (1u << 21) - 1;

struct Case {
    DWORD width, height;
    WORD phaseX, phaseY;
    RECT area;
};

class GradientTilePixels : public ::testing::Test {
protected:
    TestSurface fast{W, H}, slow{W, H};
    CRemoteImageManager images;

    CRemoteImage* Reference(DWORD id, DWORD width, DWORD height) {
        auto image = std::make_unique<CRemoteImage>(&images);
        if (!image->Create(&fast.screen, CRemoteImage::TYPE_GRADIENT, width, height, FALSE)) {
            return nullptr;
        }
        image->m_id = id;
        images.AddImage(image.get());
        return image.release();
    }

    // The whole gradient stretched into every tile that meets the area, under the area as the clip region.
    void StretchWhole(const Case& c) {
        CRemoteImage* gradient = images.GetGradientImage(&slow.dc);
        CRgn clip;
        clip.CreateRectRgn(c.area.left, c.area.top, c.area.right, c.area.bottom);
        slow.dc.SelectClipRgn(&clip);
        slow.dc.SetStretchBltMode(HALFTONE);
        for (int64_t y = c.area.top - c.phaseY; y < c.area.bottom; y += c.height) {
            for (int64_t x = c.area.left - c.phaseX; x < c.area.right; x += c.width) {
                slow.dc.StretchBlt((int)x, (int)y, (int)c.width, (int)c.height, gradient->GetColour(), 0, 0,
                                   (int)gradient->GetWidth(), (int)gradient->GetHeight(), SRCCOPY);
            }
        }
        slow.dc.SelectClipRgn(nullptr);
    }

    // "" when the TILEIMAGE record draws what the whole stretch does within tolerance, else the first pixel off.
    std::string Tile(const Case& c, DWORD id, int tolerance) {
        fast.dc.FillSolidRect(&fast.rect, RGB(0, 0, 0));
        slow.dc.FillSolidRect(&slow.rect, RGB(0, 0, 0));
        RunBlock(fast, images,
                 GfxBlock()
                     .Begin()
                     .Tile(id, c.phaseX, c.phaseY, (WORD)c.area.left, (WORD)c.area.top,
                           (DWORD)(c.area.right - c.area.left), (DWORD)(c.area.bottom - c.area.top))
                     .Finish());
        StretchWhole(c);
        return FirstDifference(fast.Read(), slow.Read(), W, H, tolerance, "whole stretch");
    }
};
} // namespace

TEST_F(GradientTilePixels, HugeTilesShowWhatTheWholeStretchShows) {
    const RECT surface = {0, 0, W, H}, part = {3, 2, 20, 11};
    const Case cases[] = {
        // Only the width is cut to a window, at spots of the tile far from its left edge.
        {kHuge, H, 20000, 0, surface},
        {kHuge, H, 65000, 0, part},
        {kHugest, H, 40000, 0, surface},
        // Only the height; the width is stretched one to one, so its halftone adds nothing of its own.
        {1024, kHuge, 0, 30000, surface},
        {1024, kHugest, 700, 20000, part},
        // Both.
        {kHuge, kHuge, 30000, 15000, surface},
        {kHugest, kHugest, 65000, 65000, part},
    };
    DWORD id = 1;
    for (const Case& c : cases) {
        ASSERT_NE(Reference(id, c.width, c.height), nullptr);
        // Within a rounding step: the window's ends fall on whole destination pixels, and a clip region that cuts
        // a stretched tile moves halftone's rounding. Along the width, where the gradient changes most from one
        // source pixel to the next, a window without the source pixel before the part that shows is off by 2.
        // (Wine's halftone draws the same without the one after it.)
        EXPECT_EQ(Tile(c, id, 1), "") << c.width << "x" << c.height << " phase " << c.phaseX << "," << c.phaseY
                                      << " area " << c.area.left << "," << c.area.top << "," << c.area.right << ","
                                      << c.area.bottom;
        ++id;
    }
}
