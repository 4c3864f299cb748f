// TILEIMAGE through the display's images against the same tiles drawn one by one with direct GDI calls (a Draw
// at every tile start under the rectangle's clip region), every pixel compared: exactly for images, within the
// halftone tolerance for gradient references. Each image is first tiled over the whole surface, where a pattern or
// block pays for itself, and then over areas of one tile, part of a tile and a few tiles in every phase, which
// are drawn with what was made, or tile by tile when nothing was.
#include "TestSurface.h"

#include "display/win32/GdiGfxTarget.h"
#include "display/win32/ImageTiler.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"
#include "support/BmpFile.h"
#include "support/GfxBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
const int W = 64, H = 48;

struct Rect {
    int left, top;
    DWORD width, height;
};
const Rect kRects[] = {
    {0, 0, W, H}, {3, 2, 17, 9}, {W - 5, H - 4, 100, 100}, {1, 0, 0xFFFFFFFF, 5}, {0, 7, 40, 0xFFFFFFFF}};
// Areas of the image's own size (one tile at phase 0), of a pixel and of part of a tile, and of a few tiles.
std::vector<Rect> SmallRects(DWORD w, DWORD h) {
    const DWORD sw = std::min<DWORD>(w, W), sh = std::min<DWORD>(h, H);
    return {{5, 4, sw, sh}, {7, 6, 1, 1}, {2, 9, (sw + 1) / 2, (sh + 1) / 2}, {1, 3, 3 * sw - 1, 2 * sh + 1}};
}

// Blocks of many colours, so that what a transparent pixel leaves shows.
struct Background : TestSurface {
    Background() : TestSurface(W, H) {
        for (int y = 0; y < H; y += 3) {
            for (int x = 0; x < W; x += 5) {
                dc.FillSolidRect(CRect(x, y, x + 5, y + 3), RGB(x * 2 + 7, y * 3 + 11, (x + y) * 5 & 0xFF));
            }
        }
    }
    void Onto(TestSurface& s) { s.dc.BitBlt(0, 0, W, H, &dc, 0, 0, SRCCOPY); }
};

// The tiling the way the command describes it: the rectangle as the clip region, a Draw at every tile start.
// wholeStretch: each tile of a gradient reference copied from the whole tile stretched once, rather than stretched
// under the clip region (where Wine's halftone takes its scale from the part that shows).
void TileOneByOne(CDC& dc, CRemoteImageManager& images, CRemoteImage& image, int phaseX, int phaseY, const Rect& r,
                  SIZE surface = SIZE{W, H}, bool wholeStretch = false) {
    const int64_t right = std::min<int64_t>((int64_t)r.left + r.width, surface.cx);
    const int64_t bottom = std::min<int64_t>((int64_t)r.top + r.height, surface.cy);
    CRgn clip;
    clip.CreateRectRgn(r.left, r.top, (int)right, (int)bottom);
    dc.SelectClipRgn(&clip);
    const int64_t w = image.GetWidth(), h = image.GetHeight();
    std::unique_ptr<COffscreenMemDC> whole;
    if (image.GetKind() == CRemoteImage::KIND_GRADIENT && wholeStretch) {
        const CRect rect(0, 0, (int)w, (int)h);
        whole.reset(new COffscreenMemDC(&dc, &rect));
        whole->SetStretchBltMode(HALFTONE);
        whole->StretchBlt(0, 0, (int)w, (int)h, images.GetGradientImage(&dc)->GetColour(), 0, 0, 1024, 768, SRCCOPY);
    }
    for (int64_t y = r.top - phaseY; y < bottom; y += h) {
        for (int64_t x = r.left - phaseX; x < right; x += w) {
            if (x + w <= r.left || y + h <= r.top) {
                continue; // wholly outside: changes nothing
            }
            if (whole) {
                dc.BitBlt((int)x, (int)y, (int)w, (int)h, whole.get(), 0, 0, SRCCOPY);
            } else if (image.GetKind() == CRemoteImage::KIND_GRADIENT) {
                CRemoteImage* gradient = images.GetGradientImage(&dc);
                dc.SetStretchBltMode(HALFTONE);
                dc.StretchBlt((int)x, (int)y, (int)w, (int)h, gradient->GetColour(), 0, 0, 1024, 768, SRCCOPY);
            } else if (image.IsTransparent()) {
                dc.BitBlt((int)x, (int)y, (int)w, (int)h, image.GetMask(), 0, 0, SRCAND);
                dc.BitBlt((int)x, (int)y, (int)w, (int)h, image.GetColour(), 0, 0, SRCPAINT);
            } else {
                dc.BitBlt((int)x, (int)y, (int)w, (int)h, image.GetColour(), 0, 0, SRCCOPY);
            }
        }
    }
    dc.SelectClipRgn(nullptr);
}

std::string Compare(const SurfacePixels& a, const SurfacePixels& b, int tolerance) {
    return FirstDifference(a, b, W, H, tolerance, "one by one");
}

std::string Named(const std::string& name, int phaseX, int phaseY, const Rect& r) {
    return name + " phase " + std::to_string(phaseX) + "," + std::to_string(phaseY) + " rect " +
           std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

class TilePixels : public ::testing::Test {
protected:
    TestSurface fast{W, H}, slow{W, H};
    Background background;
    CRemoteImageManager images;

    CRemoteImage* Raw(DWORD id, DWORD w, DWORD h, char kind) {
        // kind: 'o' RGB; 'm' RGBA with every third pixel transparent; 'a' RGBA all opaque; 't' RGBA all transparent.
        const bool alpha = kind != 'o';
        std::vector<BYTE> pixels;
        for (DWORD i = 0; i < w * h; ++i) {
            pixels.push_back((BYTE)(i * 37 + 5));
            pixels.push_back((BYTE)(i * 91 + 100));
            pixels.push_back((BYTE)(i * 53 + 200));
            if (alpha) {
                pixels.push_back(kind == 't' || (kind == 'm' && (i * 7 + i / w) % 3 == 0) ? 0 : 255);
            }
        }
        return Add(id, [&](CRemoteImage& image) {
            return image.LoadRaw(&fast.screen, pixels.data(), (DWORD)pixels.size(), w, h, alpha);
        });
    }
    template <typename Load> CRemoteImage* Add(DWORD id, Load load) {
        auto image = std::make_unique<CRemoteImage>(&images);
        if (!load(*image)) {
            return nullptr;
        }
        image->m_id = id;
        images.AddImage(image.get());
        return image.release();
    }
    void Run(TestSurface& surface, const GfxBlock& block) { RunBlock(surface, images, block); }
    // Runs one TILEIMAGE record on the fast surface and draws it tile by tile on the other; "" when they agree.
    std::string Tile(CRemoteImage& image, int phaseX, int phaseY, const Rect& r, int tolerance) {
        background.Onto(fast);
        background.Onto(slow);
        return TileOn(fast, slow, image, phaseX, phaseY, r, tolerance);
    }
    // The same on surfaces of any size, as they are: got by the record, want tile by tile.
    std::string TileOn(TestSurface& got, TestSurface& want, CRemoteImage& image, int phaseX, int phaseY, const Rect& r,
                       int tolerance, bool wholeStretch = false) {
        // Text commands leave their colours on the surface; monochrome blits take theirs from it.
        got.dc.SetTextColor(RGB(255, 0, 0));
        got.dc.SetBkColor(RGB(0, 0, 255));
        Run(got, GfxBlock()
                     .Begin()
                     .Tile(image.m_id, (WORD)phaseX, (WORD)phaseY, (WORD)r.left, (WORD)r.top, r.width, r.height)
                     .Finish());
        TileOneByOne(want.dc, images, image, phaseX, phaseY, r, want.Size(), wholeStretch);
        return FirstDifference(got.Read(), want.Read(), got.Size().cx, got.Size().cy, tolerance, "one by one");
    }
    CRemoteImage* Reference(DWORD id, DWORD w, DWORD h) {
        return Add(id,
                   [&](CRemoteImage& i) { return i.Create(&fast.screen, CRemoteImage::TYPE_GRADIENT, w, h, FALSE); });
    }
    // Returns whether a pattern or block was made by the first tiling, over the whole surface at phase 0.
    bool EveryPhaseAndRect(CRemoteImage& image, int tolerance, const char* name) {
        bool made = false;
        const int w = (int)std::min<DWORD>(image.GetWidth(), 65535), h = (int)std::min<DWORD>(image.GetHeight(), 65535);
        std::vector<Rect> rects(std::begin(kRects), std::end(kRects));
        for (const Rect& r : SmallRects(image.GetWidth(), image.GetHeight())) {
            rects.push_back(r);
        }
        const std::pair<int, int> phases[] = {{0, 0}, {1, 0}, {0, 1}, {w - 1, h - 1}, {w + 1, 2}, {65535, 65534}};
        std::set<std::pair<int, int>> seen; // phases a whole number of tiles apart draw the same
        for (const auto& p : phases) {
            if (!seen.insert({p.first % w, p.second % h}).second) {
                continue;
            }
            for (const Rect& r : rects) {
                const uint64_t before = images.GetTiler().GetMade();
                EXPECT_EQ(Tile(image, p.first, p.second, r, tolerance), "") << Named(name, p.first, p.second, r);
                made =
                    made || (p.first == 0 && p.second == 0 && &r == &rects[0] && images.GetTiler().GetMade() > before);
            }
        }
        return made;
    }
    uint64_t Held(const CRemoteImage* image) const { return images.GetTiler().GetHeldPixels(image); }
};
} // namespace

TEST_F(TilePixels, ImagesTileAsTheirTilesDrawnOneByOne) {
    BmpFile bmp; // 5 x 3, magenta transparent where (x + y) % 3 == 0
    bmp.width = 5;
    bmp.height = 3;
    for (int i = 0; i < 15; ++i) {
        const bool hidden = (i % 5 + i / 5) % 3 == 0;
        bmp.pixels.push_back(hidden ? 255 : (BYTE)(i * 16));
        bmp.pixels.push_back(hidden ? 0 : (BYTE)(255 - i * 8));
        bmp.pixels.push_back(hidden ? 255 : 90);
        if (i % 5 == 4) {
            bmp.pixels.insert(bmp.pixels.end(), {0}); // rows of 15 bytes padded to 16
        }
    }
    const std::vector<BYTE> file = bmp.Bytes();
    const struct {
        const char* name;
        CRemoteImage* image;
        bool made; // over the whole surface a pattern or block pays for itself, and then serves the smaller areas
    } cases[] = {
        {"1x1 RGB", Raw(1, 1, 1, 'o'), true},
        {"3x2 RGB", Raw(2, 3, 2, 'o'), true},
        {"2x2 RGBA mixed", Raw(3, 2, 2, 'm'), true},
        {"1x1 RGBA opaque", Raw(4, 1, 1, 'a'), true},
        {"2x2 RGBA hidden", Raw(5, 2, 2, 't'), false},
        {"5x3 BMP magenta",
         Add(6, [&](CRemoteImage& i) { return i.LoadBmp(&fast.screen, file.data(), (DWORD)file.size(), TRUE); }),
         false},
        {"40x40 RGBA mixed: no room to repeat it", Raw(7, 40, 40, 'm'), false},
        {"130x5 RGB: wide enough already", Raw(8, 130, 5, 'o'), false},
        {"300x70 RGBA mixed: tile by tile", Raw(9, 300, 70, 'm'), false},
        {"9x50 RGBA mixed: taller than the surface", Raw(10, 9, 50, 'm'), false},
        {"2x1 RGBA, one pixel hidden", Raw(11, 2, 1, 'm'), true},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.image, nullptr) << c.name;
        EXPECT_EQ(EveryPhaseAndRect(*c.image, 0, c.name), c.made) << c.name;
    }
    // What they hold for tiling stays within its bounds.
    EXPECT_LE(images.GetTiler().GetHeldPixels(), CImageTiler::TILE_HELD_AREAS * W * H);
}

TEST_F(TilePixels, GradientReferencesTileAsTheirStretchesDrawnOneByOne) {
    // Whole tiles (sides up to the surface's) and tiles of which only the part crossing the area is made.
    const std::pair<DWORD, DWORD> sizes[] = {{1, 1},    {3, 5},     {7, 2},       {64, 48},
                                             {100, 50}, {200, 300}, {4096, 4096}, {65535, 9}};
    DWORD id = 20;
    for (const auto& size : sizes) {
        CRemoteImage* reference = Add(id++, [&](CRemoteImage& i) {
            return i.Create(&fast.screen, CRemoteImage::TYPE_GRADIENT, size.first, size.second, FALSE);
        });
        ASSERT_NE(reference, nullptr);
        // Halftone rounding differs by up to 4 where a stretched tile is cut by the clip region.
        EveryPhaseAndRect(*reference, 4,
                          ("gradient " + std::to_string(size.first) + "x" + std::to_string(size.second)).c_str());
    }
}

TEST_F(TilePixels, GradientReferencesOfAnySizeDrawOnlyWhatShows) {
    // Too large for the stretch above to serve as a reference: checked against the gradient's own colours at the
    // spots of the tile that show, 65535 pixels in from its left (the phase) and from its top. Every size here
    // magnifies, where halftone stretching follows the colours between pixel centres.
    const std::pair<DWORD, DWORD> sizes[] = {{0xFFFFFFFF, 0xFFFFFFFF}, {0x80000000, 2000}, {(1u << 20) + 5, 1u << 21}};
    DWORD id = 40;
    for (const auto& size : sizes) {
        CRemoteImage* reference = Add(id++, [&](CRemoteImage& i) {
            return i.Create(&fast.screen, CRemoteImage::TYPE_GRADIENT, size.first, size.second, FALSE);
        });
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->GetWidth(), size.first);
        for (const Rect& r : kRects) {
            background.Onto(fast);
            Run(fast, GfxBlock()
                          .Begin()
                          .Tile(reference->m_id, 65535, 0, (WORD)r.left, (WORD)r.top, r.width, r.height)
                          .Finish());
            const SurfacePixels p = fast.Read();
            const int right = (int)std::min<int64_t>((int64_t)r.left + r.width, W) - 1;
            const int bottom = (int)std::min<int64_t>((int64_t)r.top + r.height, H) - 1;
            for (const POINT at : {POINT{r.left, r.top}, POINT{right, bottom}}) {
                // Where the pixel's centre falls in the 1024 x 768 gradient.
                const double sx = (at.x - r.left + 65535 + 0.5) * 1024 / size.first;
                const double sy = (at.y - r.top + 0.5) * 768 / size.second;
                const DWORD rgb = HsvToRgb(6 * sx / 1023, 1 - sy / 767, 1);
                const COLORREF want = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
                EXPECT_LE(ColourDistance(p.At(at.x, at.y), want), 24)
                    << size.first << "x" << size.second << " at " << at.x << "," << at.y;
            }
            EXPECT_LE(Held(reference), (uint64_t)W * H);
        }
    }
}

TEST_F(TilePixels, DrawImageStretchesTheWholeGradientWhateverTheReferenceSize) {
    CRemoteImage* empty =
        Add(50, [&](CRemoteImage& i) { return i.Create(&fast.screen, CRemoteImage::TYPE_GRADIENT, 0, 7, FALSE); });
    CRemoteImage* large = Add(51, [&](CRemoteImage& i) {
        return i.Create(&fast.screen, CRemoteImage::TYPE_GRADIENT, 0xFFFFFFFF, 0xFFFFFFFF, FALSE);
    });
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(large, nullptr);
    for (DWORD id : {50u, 51u}) {
        background.Onto(fast);
        background.Onto(slow);
        Run(fast, GfxBlock().Begin().Image(id, 5, 4, 60, 40, 0, 0, W, H).Finish());
        slow.dc.SetStretchBltMode(HALFTONE);
        slow.dc.StretchBlt(5, 4, 60, 40, images.GetGradientImage(&slow.dc)->GetColour(), 0, 0, 1024, 768, SRCCOPY);
        EXPECT_EQ(Compare(fast.Read(), slow.Read(), 0), "") << id;
    }
}

TEST_F(TilePixels, TilingReleasesWhatItHeldWithItsImages) {
    const DWORD before = GdiObjectsLeft();
    ASSERT_GT(before, 1000u);
    for (DWORD id = 1; id <= 30; ++id) {
        CRemoteImage* image =
            id % 3 == 0 ? Add(id,
                              [&](CRemoteImage& i) {
                                  return i.Create(&fast.screen, CRemoteImage::TYPE_GRADIENT, id, id * 2, FALSE);
                              })
                        : Raw(id, id, 3, id % 2 ? 'm' : 'o');
        ASSERT_NE(image, nullptr);
        Tile(*image, 1, 1, kRects[0], 255);
    }
    images.DeleteAll();
    images.DeleteSpareSurfaces(); // the images' own surfaces, kept for the next link's uploads
    EXPECT_EQ(GdiObjectsLeft(), before);
}

TEST_F(TilePixels, APageOfMoreImagesThanTheBoundsHoldDrawsTileByTileAndKeepsTheBounds) {
    TestSurface large(512, 512); // room for the patterns of thousands of 1-pixel images, but not for their GDI objects
    auto tile = [&](DWORD id, const Rect& r) {
        Run(large, GfxBlock().Begin().Tile(id, 0, 0, (WORD)r.left, (WORD)r.top, r.width, r.height).Finish());
    };
    const DWORD count = CImageTiler::TILE_HELD_IMAGES + 44;
    std::vector<CRemoteImage*> tiled;
    for (DWORD id = 1; id <= count; ++id) {
        tiled.push_back(Raw(id, 1, 1, id % 2 ? 'o' : 'a'));
        ASSERT_NE(tiled.back(), nullptr);
    }
    for (int round = 0; round < 2; ++round) {
        for (DWORD id = 1; id <= count; ++id) {
            tile(id, Rect{0, 0, 16, 16});
        }
        EXPECT_EQ(images.GetTiler().GetHeldImages(), CImageTiler::TILE_HELD_IMAGES);
        for (size_t i = 0; i < tiled.size(); ++i) {
            EXPECT_EQ(Held(tiled[i]) > 0, i >= tiled.size() - CImageTiler::TILE_HELD_IMAGES)
                << "the most recently used keep theirs: " << i;
        }
    }
    // The least recently used goes first: the oldest image held, tiled again, outlasts the one after it.
    const size_t oldest = tiled.size() - CImageTiler::TILE_HELD_IMAGES;
    tile((DWORD)oldest + 1, Rect{0, 0, 16, 16});
    tile(1, Rect{0, 0, 16, 16}); // held by nothing: one goes
    EXPECT_GT(Held(tiled[oldest]), 0u);
    EXPECT_EQ(Held(tiled[oldest + 1]), 0u);
    // Areas of a few tiles make nothing, however many images there are.
    const uint64_t made = images.GetTiler().GetMade();
    for (DWORD id = 1; id <= count; ++id) {
        tile(id, Rect{(int)id % 500, 7, 3, 2});
    }
    EXPECT_EQ(images.GetTiler().GetMade(), made);
}

TEST_F(TilePixels, WhatIsMadeForATilingIsKeptForTheNext) {
    // Sizes whose blocks were once made larger than what the cache counted, and dropped after every tiling.
    TestSurface screen(1024, 768);
    const std::pair<DWORD, DWORD> sizes[] = {{4096, 63}, {4096, 49}, {255, 1500}, {200, 1000}, {8, 8}, {255, 63}};
    DWORD id = 60;
    for (const auto& size : sizes) {
        CRemoteImage* image = Raw(id, size.first, size.second, 'm');
        ASSERT_NE(image, nullptr);
        for (int i = 0; i < 3; ++i) {
            const uint64_t made = images.GetTiler().GetMade();
            Run(screen, GfxBlock().Begin().Tile(id, 3, 5, 0, 0, 1024, 768).Finish());
            EXPECT_LE(images.GetTiler().GetMade() - made, i == 0 ? 1u : 0u) << size.first << "x" << size.second;
            EXPECT_LE(Held(image), 1024u * 768 / CImageTiler::TILE_MADE_SHARE) << size.first << "x" << size.second;
        }
        ++id;
    }
}

TEST_F(TilePixels, WhatIsHeldIsCountedAsPlannedAndStaysWithinItsBounds) {
    // A block's colours and mask count as one pixel each, as its plan does.
    TestSurface screen(1024, 768);
    const struct {
        DWORD w, h;
        char kind;
        uint64_t held; // the plan's pattern or block
    } planned[] = {{8, 8, 'm', 256 * 64}, {3, 7, 'm', 258 * 70}, {8, 8, 'o', 256 * 8}};
    DWORD id = 90;
    for (const auto& p : planned) {
        CRemoteImage* image = Raw(id++, p.w, p.h, p.kind);
        ASSERT_NE(image, nullptr);
        Run(screen, GfxBlock().Begin().Tile(image->m_id, 0, 0, 0, 0, 1024, 768).Finish());
        EXPECT_EQ(Held(image), p.held) << p.w << "x" << p.h << " " << p.kind;
    }
    // Many images over a small surface: each pattern within its share, the least recently used let go.
    for (int i = 0; i < 40; ++i) {
        CRemoteImage* image = Raw(id++, 3, 2, 'o');
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Tile(*image, 0, 0, kRects[0], 0), "") << i;
        EXPECT_GT(Held(image), 0u) << i;
        EXPECT_LE(Held(image), (uint64_t)W * H / CImageTiler::TILE_MADE_SHARE) << i;
        EXPECT_LE(images.GetTiler().GetHeldPixels(), CImageTiler::TILE_HELD_AREAS * W * H) << i;
    }
}

TEST_F(TilePixels, WhatIsKeptServesOnlyThePlanItWasMadeFor) {
    // A block made within a small surface's budget is shorter than the one a large surface plans.
    TestSurface small(256, 192), smallWant(256, 192), large(1024, 768), largeWant(1024, 768);
    CRemoteImage* image = Raw(95, 8, 8, 'm');
    ASSERT_NE(image, nullptr);
    const uint64_t made = images.GetTiler().GetMade();
    EXPECT_EQ(TileOn(small, smallWant, *image, 0, 0, Rect{0, 0, 256, 192}, 0), "");
    EXPECT_EQ(Held(image), 256u * 48);
    EXPECT_EQ(TileOn(large, largeWant, *image, 3, 5, Rect{0, 0, 1024, 768}, 0), "");
    EXPECT_EQ(Held(image), 256u * 64);
    EXPECT_EQ(images.GetTiler().GetMade() - made, 2u);
}

TEST_F(TilePixels, AnImageLoadedAgainInPlaceTilesItsNewPixels) {
    // Loaded again, the image takes its own surfaces back from the spares: only its stamp tells that what was made
    // from its old pixels is stale.
    for (char kind : {'o', 'm'}) {
        CRemoteImage* image = Raw(kind, 3, 2, kind);
        ASSERT_NE(image, nullptr);
        const CDC* colour = image->GetColour();
        EXPECT_EQ(Tile(*image, 0, 0, kRects[0], 0), "") << kind;
        ASSERT_GT(Held(image), 0u) << kind;
        std::vector<BYTE> pixels(3 * 2 * (kind == 'o' ? 3 : 4), 0x5A);
        ASSERT_TRUE(image->LoadRaw(&fast.screen, pixels.data(), (DWORD)pixels.size(), 3, 2, kind != 'o')) << kind;
        EXPECT_EQ(image->GetColour(), colour) << kind;
        EXPECT_EQ(Tile(*image, 1, 1, kRects[0], 0), "") << kind;
    }
}

// A reference's tile is stretched once and then kept: a tile held whole does not depend on where the tiles start,
// and every reference of its size holds the same pixels. Those are the whole tile stretched once, copied tile by
// tile, exactly.
TEST_F(TilePixels, GradientReferencesAreStretchedOnceWhereverTheyShow) {
    TestSurface got(1024, 768), want(1024, 768);
    const struct {
        const char* name;
        std::vector<DWORD> ids; // references of one size, tiled in turn
        DWORD w, h;
        bool cuts;  // else at their own size
        bool first; // the first over the whole display: a pattern made from the tile
    } cases[] = {
        {"100x50 at its own size", {100}, 100, 50, false, false},
        {"cuts of 1000x700", {101}, 1000, 700, true, false},
        {"cuts of three 1024x768 in turn", {102, 103, 104}, 1024, 768, true, false},
        {"7x5 over the display, then cut", {105}, 7, 5, true, true},
    };
    for (const auto& c : cases) {
        for (DWORD id : c.ids) {
            ASSERT_NE(Reference(id, c.w, c.h), nullptr) << c.name;
        }
        const uint64_t stretched = images.GetTiler().GetStretched();
        for (int i = 0; i < 12; ++i) {
            CRemoteImage& reference = *images.FindImage(c.ids[(size_t)i % c.ids.size()]);
            int phaseX = 0, phaseY = 0;
            Rect r = {(int)(i * 83 % (1024 - c.w + 1)), (int)(i * 61 % (768 - c.h + 1)), c.w, c.h};
            if (c.first && i == 0) {
                r = Rect{0, 0, 1024, 768};
            } else if (c.cuts) {
                phaseX = (int)(i * 2654435761u % c.w);
                phaseY = (int)(i * 40503u % c.h);
                r = Rect{i * 37 % 1000, i * 53 % 700, i % 2 ? 1u : 23u, i % 2 ? 1u : 17u};
            }
            got.dc.FillSolidRect(&got.rect, RGB(9, 9, 9));
            want.dc.FillSolidRect(&want.rect, RGB(9, 9, 9));
            EXPECT_EQ(TileOn(got, want, reference, phaseX, phaseY, r, 0, true), "") << Named(c.name, phaseX, phaseY, r);
        }
        EXPECT_EQ(images.GetTiler().GetStretched() - stretched, 1u) << c.name;
    }
}

// More references than the bounds hold, cut in turn: the tile let go to make room is not stretched whole for a cut,
// but each tile's part that shows, as a Draw of the tile under the cut's clip; once those parts have cost a whole
// tile, it is kept again and shows the whole tile's pixels.
TEST_F(TilePixels, CutsOfMoreReferencesThanTheBoundsHoldStretchWhatShows) {
    TestSurface got(1024, 768), want(1024, 768);
    const DWORD ids[] = {120, 121, 122};
    ASSERT_NE(Reference(ids[0], 1000, 700), nullptr);
    ASSERT_NE(Reference(ids[1], 1010, 730), nullptr);
    ASSERT_NE(Reference(ids[2], 1020, 760), nullptr);
    // drawn: as a Draw of each tile under the area's clip, else from the whole tile stretched.
    auto cut = [&](int i, DWORD id, bool drawn, DWORD w = 1, DWORD h = 1) {
        CRemoteImage& reference = *images.FindImage(id);
        const int phaseX = (int)(i * 2654435761u % reference.GetWidth());
        const int phaseY = (int)(i * 40503u % reference.GetHeight());
        const Rect r = {i * 37 % 1000, i * 53 % 700, i % 2 ? w : 23u, i % 2 ? h : 17u};
        const std::string difference = TileOn(got, want, reference, phaseX, phaseY, r, 0, !drawn);
        return difference.empty() ? difference : difference + " " + Named(std::to_string(id), phaseX, phaseY, r);
    };
    const CImageTiler& tiler = images.GetTiler();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cut(i, ids[i], false), "");
    }
    // The first is let go for the third: the two others are held, the first drawn where it shows.
    const uint64_t pixels = tiler.GetStretchedPixels();
    for (int i = 3; i < 60; ++i) {
        EXPECT_EQ(cut(i, ids[i % 3], i % 3 == 0), "");
    }
    EXPECT_EQ(tiler.GetStretchedPixels() - pixels, 10u * 1 + 9u * 23 * 17); // a whole tile each before
    // Cut alone, larger: kept again once its parts have cost what the whole tile does.
    for (int i = 0; i < 40; ++i) {
        cut(i * 2 + 1, ids[0], false, 200, 100);
    }
    got.dc.BitBlt(0, 0, 1024, 768, &want.dc, 0, 0, SRCCOPY);
    const uint64_t stretched = tiler.GetStretched();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cut(i, ids[0], false), "");
    }
    EXPECT_EQ(tiler.GetStretched(), stretched);
    // Keeping the first let the second go; where the bounds have room for it, as those of a larger surface do, it is
    // stretched whole and kept at once.
    TestSurface large(2048, 1536), largeWant(2048, 1536);
    const uint64_t before = tiler.GetStretchedPixels();
    EXPECT_EQ(TileOn(large, largeWant, *images.FindImage(ids[1]), 5, 7, Rect{100, 100, 23, 17}, 0, true), "");
    EXPECT_EQ(tiler.GetStretchedPixels() - before, 1010u * 730);
}

// A cut drawn in parts narrows the surface's clip to its area while it stretches them. The caller's clip, none or a
// region, must be in place again afterwards: what the frame draws next is cut to neither the area nor past it.
TEST_F(TilePixels, ACutDrawnInPartsLeavesTheCallersClipAsItWas) {
    // The bounds of this surface cannot hold all three tiles: the first is let go for the third.
    const DWORD ids[] = {130, 131, 132};
    ASSERT_NE(Reference(ids[0], 60, 40), nullptr);
    ASSERT_NE(Reference(ids[1], 62, 44), nullptr);
    ASSERT_NE(Reference(ids[2], 64, 46), nullptr);
    for (DWORD id : ids) {
        Run(fast, GfxBlock().Begin().Tile(id, 1, 1, 5, 5, 1, 1).Finish());
    }
    // Two bands: the clip box is the whole surface, so the tile is still held whole both ways.
    CRgn bands, lower;
    ASSERT_TRUE(bands.CreateRectRgn(0, 0, W, 20) && lower.CreateRectRgn(0, 28, W, H));
    ASSERT_EQ(bands.CombineRgn(&bands, &lower, RGN_OR), COMPLEXREGION);
    const struct {
        const char* name;
        CRgn* clip;
    } cases[] = {{"no clip", nullptr}, {"two bands", &bands}};
    const GfxBlock fill = GfxBlock().Begin().FillRgb(0, 0, W - 1, H - 1, 200, 100, 50).Finish();
    for (const auto& c : cases) {
        background.Onto(fast);
        background.Onto(slow);
        fast.dc.SelectClipRgn(c.clip);
        slow.dc.SelectClipRgn(c.clip);
        const uint64_t stretched = images.GetTiler().GetStretchedPixels();
        Run(fast, GfxBlock().Begin().Tile(ids[0], 7, 3, 10, 30, 1, 1).Finish());
        EXPECT_EQ(images.GetTiler().GetStretchedPixels() - stretched, 1u) << c.name << ": drawn in parts";
        Run(fast, fill);
        Run(slow, fill);
        fast.dc.SelectClipRgn(nullptr);
        slow.dc.SelectClipRgn(nullptr);
        EXPECT_EQ(FirstDifference(fast.Read(), slow.Read(), W, H, 0, "the fill alone"), "") << c.name;
    }
}

// A tile let go because as many images as may hold anything did: keeping it again would push one of them out, so
// while that bound is full its cuts stretch only what shows, though the pixels would fit; with room, it is kept.
TEST_F(TilePixels, ATileLetGoForTheBoundOnImagesIsCutInPartsWhileThatBoundIsFull) {
    TestSurface got(512, 512), want(512, 512);
    CRemoteImage* reference = Reference(300, 200, 100);
    ASSERT_NE(reference, nullptr);
    const CImageTiler& tiler = images.GetTiler();
    // The pixels stretched for a cut; drawn: as a Draw of the tile under the cut's clip, else from the whole tile.
    auto cut = [&](bool drawn) {
        got.dc.FillSolidRect(&got.rect, RGB(9, 9, 9));
        want.dc.FillSolidRect(&want.rect, RGB(9, 9, 9));
        const uint64_t before = tiler.GetStretchedPixels();
        EXPECT_EQ(TileOn(got, want, *reference, 7, 3, Rect{100, 100, 1, 1}, 0, !drawn), "") << drawn;
        return tiler.GetStretchedPixels() - before;
    };
    EXPECT_EQ(cut(false), 200u * 100);
    // A pattern for each of as many images: the reference's tile, the least recently used, goes for the last.
    for (DWORD id = 1; id <= CImageTiler::TILE_HELD_IMAGES; ++id) {
        ASSERT_NE(Raw(id, 1, 1, 'o'), nullptr);
        Run(got, GfxBlock().Begin().Tile(id, 0, 0, 0, 0, 16, 16).Finish());
    }
    ASSERT_EQ(tiler.GetHeldImages(), CImageTiler::TILE_HELD_IMAGES);
    ASSERT_LE(tiler.GetHeldPixels() + 200u * 100, CImageTiler::TILE_HELD_AREAS * 512 * 512);
    const uint64_t held = tiler.GetHeldPixels();
    EXPECT_EQ(cut(true), 1u);
    EXPECT_EQ(tiler.GetHeldPixels(), held);
    images.RemoveImage(1);
    EXPECT_EQ(cut(false), 200u * 100);
}

TEST_F(TilePixels, ATileStretchedAgainUsesNothingMadeFromTheOneBefore) {
    // Taller than the surface, the tile holds only the rows that the area shows, stretched again for each phase
    // that shows other rows; the pattern that lays its narrow width must be made again from them.
    TestSurface got(1024, 32), want(1024, 32);
    CRemoteImage* reference = Reference(110, 8, 2000);
    ASSERT_NE(reference, nullptr);
    const Rect area = {0, 10, 1024, 10};
    for (int phaseY : {0, 500, 1990, 500}) {
        // Halftone rounding differs by up to 4 where the clip region cuts a stretched tile.
        EXPECT_EQ(TileOn(got, want, *reference, 3, phaseY, area, 4), "") << "phase y " << phaseY;
    }
}
