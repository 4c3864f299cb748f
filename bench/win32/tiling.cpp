// Tiling under Wine: TILEIMAGE records interpreted onto a 1024x768 display surface against two floors measured in
// the same run: the same rectangles filled with FILLRECT records, and the same records drawn tile by tile, one
// blit per tile (two, mask then colours, for an image with transparent pixels) straight from the image's
// surfaces, the way they were drawn before tiles were repeated into patterns and blocks.
//   Small areas: frames of sprites at their own size, one-pixel cuts and many distinct images, and the demo desk's
//   page. Goal: never above the tile-by-tile floor; at most 3x the fill for small sprites, one-pixel cuts and opaque
//   images (larger masked images need two passes where a fill needs one).
//   The whole display: one record over 1024x768 (256x256 for the gradient) against one FILLRECT, also the first
//   tiling after the image's upload. Goal: the three named tilings at most 2x the fill.
//   Gradient references: 300 records of a 100x50 reference at its own size in 300 places, 300 one-pixel cuts of a
//   1000x700 one in 300 places, and 300 one-pixel cuts at one spot of three 1024x768 ones in turn, and of three of
//   distinct sizes (1000x700, 1010x730, 1020x760) in turn; and 4 one-pixel cuts of a 1000x700 one, each after 300
//   distinct opaque 8x8 images over 64x40, more images than the tiler holds. Their tile by tile is a Draw of every
//   tile under the area's clip region, which stretches only the part that shows. Goal: never above it.
//   Hostile blocks: the slowest paths a desk can choose, against their FILLRECT twins.
// The source builds against the code before this tiling too, so that both can be run side by side.
//
// Measured 2026-12-15 under Wine 8.0 on Xvfb (24-bit), x86_64, 8 cores shared, AMD EPYC, RelWithDebInfo, load
// 1.3-2.8: this source built against the code before (24482ea, which made a block or pattern for any tiling of a
// small image and selected its bitmaps anew each time) and against this code, the two run in turn, two rounds each.
// Ratios to the floors of the same run; before -> now:
//   small areas                          against the fill           now against one blit per tile
//     masked 32x32 at its own size       150-200x -> 1.57-1.59x     0.96-1.01x (2.9-3.8 ms for 2000 records)
//     masked 255x63 at its own size      85-106x -> 6.35-6.74x      1.00-1.04x: two passes where the fill takes one
//     1x1 cuts of a masked 4096x63       1926-3391x -> 1.11-1.54x   0.77-1.02x (2.5 s -> 1.2 ms)
//     opaque 32x32 at its own size       0.83-1.03x -> 0.44-0.53x   0.80-0.88x
//     200 distinct masked 24x24, once    535-557x -> 2.38-2.39x     1.00-1.09x
//     the same 200 ten times over        600-760x -> 2.30-2.37x     0.98-1.03x
//     the demo desk's page               7.8-9.4 ms -> 1.7-2.3 ms   0.71-0.97x (before 2.44-3.17x)
//   the whole display, against the fill
//     1x1 RGB                            1.13-1.36x -> 0.88-0.98x   (patterns are now at least 256 x 4)
//     8x8 RGB                            1.14-1.26x -> 1.00-1.03x
//     1x1 RGBA (a transparent image)     0.93-1.20x -> 0.94-0.96x
//     8x8 RGBA, a third transparent      16.2-18.8x -> 11.4-11.6x   (blocks kept selected)
//     64x48 RGBA, a third transparent    15.8-19.3x -> 11.5-11.7x   (through the scratch block)
//     300x200 RGB                        1.57-1.59x -> 1.61-1.63x   (tile by tile, as before)
//     gradient reference 1x1 over 256x256  0.89-1.01x -> 0.67-0.84x
//     gradient reference 100x50          1.08-1.12x -> 1.36-1.38x here; 1.11-1.19x (0.050 ms) when run alone
//     first tiling after the upload: 0.04-0.8 ms now, 0.1-1.6 ms before
//   the gradient itself: 9-13 ms into new memory (the first touch of 3 MB), 1.2-1.8 ms into a kept surface; it is
//     now made with the first reference uploaded, no longer with the first frame that draws one
//   hostile, against their FILLRECT twins
//     2000 one-pixel cuts of a masked 4096x4096          1.98-2.10x -> 1.81-1.91x
//     2000 distinct masked images at their own size      767-842x -> 3.7-4.9x (1.03-1.09x one blit per tile)
//     2000 distinct masked images, each over 64x64       171-217x -> 8.0-8.3x (0.20-0.23x one blit per tile)
//     gradient references of 0xFFFFFFFF sides, phase 65535, over the whole surface: 28-39 ms before, 34-38 ms now
//   `make bench` after the last changes (load about 3): the same within the ranges above, e.g. the 32x32 sprites
//   1.58x the fill and 1.03x one blit per tile, 1x1 RGB 1.00x, the demo page 0.74x one blit per tile.
//   After the review that made the decision to make count its own tiles (no change of method or pixels), three more
//   runs of each build in turn, before -> now: masked 32x32 125-168x -> 1.57-1.76x the fill (1.01-1.09x one blit
//   per tile); masked 255x63 98-106x -> 6.60-6.79x (1.00x); cuts of 4096x63 3266-4096x -> 1.56-1.62x; opaque
//   32x32 0.81-0.82x -> 0.45-0.54x; 200 masked 24x24 477-649x -> 2.27-2.54x; the demo page 3.11-3.15x -> 0.74x one
//   blit per tile; whole display 1x1 RGB 1.07-1.42x -> 1.01-1.10x, 8x8 RGB 0.94-1.22x -> 0.99-1.09x, 1x1 RGBA
//   0.90-1.32x -> 0.92-1.07x, 8x8 RGBA 17.4-17.8x -> 10.9-12.8x, 300x200 RGB 1.38-1.61x -> 1.55-1.62x, gradient
//   reference 1x1 0.99-1.24x -> 0.83-0.86x. The one case slower: the gradient reference 100x50 over the whole
//   display, 1.12-1.14x -> 1.26-1.29x (0.051-0.056 -> 0.066-0.069 ms) in the full run, 1.05-1.16x -> 1.18-1.21x
//   with the whole-display cases run alone: its 300x50 pattern brush fills at 1.07-1.21x a solid fill, as the
//   200x50 one before did, in a driver of its own, so the rest is not the pattern's size or kind. `make bench` beside
//   it: the 32x32 sprites 1.61x the fill and 1.05x one blit per tile, 1x1 RGB 1.03x, the demo page 0.74x.
// Gradient references stretched again only when the pixels they hold would differ, shared by size: the code before
// (c6033b6, built with read-only accessors added so that this source compiles against it) and this code, run in
// turn, three runs of each (load 6 to 15, other engineers' builds beside), before -> now:
//                                         against the fill              against tile by tile
//   100x50 at its own size, 300 places    178-184x -> 0.48-0.55x        0.84-1.02x -> 0.00x (75-89 ms -> 0.22-0.31 ms)
//   1x1 cuts of a 1000x700, 300 places    34000-71000x -> 0.65-0.96x    47-118x -> 0.00x (6.2-17.9 s -> 0.08-0.20 ms)
//   1x1 cuts of three 1024x768 in turn    906-1068x -> 0.54-0.71x       0.75-2.15x -> 0.00x (108-270 -> 0.08-0.17 ms)
//   the same, of 1000x700, 1010x730 and   49000-97000x -> 25000-30000x  59-109x -> 20-59x: the goal is not met
//   1020x760 in turn
//   Three tiles of distinct sizes do not fit the pixels held (twice the visible area), so each cut stretched a whole
//   tile again, 11-14 ms. A stretch of only the part that shows costs what tile by tile costs, but under Wine its
//   pixels differ from the same part of the whole tile (by up to 4 a channel), so the whole tile was kept for now.
//   The small cases in the same runs, and in a driver of their own timing only them, four rounds of each build in
//   turn, before / now against the fill: masked 32x32 at its own size 1.39-1.92x / 1.57-1.85x, opaque 32x32
//   0.40-0.54x / 0.39-0.52x, one-pixel cuts of a masked 4096x63 1.49-1.67x / 1.46-1.64x, 1x1 RGB over the display
//   0.80-1.33x / 0.88-1.35x, gradient reference 1x1 over 256x256 0.70-0.91x / 0.73-0.94x. The first tiling of a
//   gradient reference after its upload: 0.36-0.71 ms before, 0.00-0.18 ms now (the tile of its size is still kept
//   from the reference before).
// A tile let go to make room, and cut again while the bounds are full, stretched only where it shows (straight onto
// the surface under the cut's clip) until its parts have cost a whole tile: main at 4390871 and this code, run in
// turn, three runs before and two now (load 1 to 4), before -> now:
//   1x1 cuts of 1000x700, 1010x730 and    27345-27927x -> 1.19-1.47x    63-77x -> 0.00x (3.2-3.3 s -> 0.20-0.25 ms)
//   1020x760 in turn                      against the fill              against tile by tile
//   The other gradient frames, before / now against the fill: 100x50 at its own size 0.52-0.59x / 0.52-0.59x, cuts of
//   a 1000x700 0.72-0.74x / 0.71-0.76x, cuts of three 1024x768 0.68-0.72x / 0.77-0.78x.
//   `make bench` after the review, and 4390871 and this code in turn twice more: the cycling cuts 0.23 ms, 1.33x the
//   fill; the small cases before / now against the fill: masked 32x32 at its own size 1.63-1.66x / 1.57-1.72x, cuts
//   of a masked 4096x63 1.61-1.73x / 1.61-1.64x, opaque 32x32 0.44-0.52x / 0.52x, 1x1 RGB over the display
//   1.14-1.23x / 1.15-1.27x, gradient reference 1x1 over 256x256 0.73-0.85x / 0.67-0.68x, the demo page 0.74-0.76x
//   / 0.72x tile by tile; gradient reference 100x50 over the display 1.05-1.18x / 1.28-1.29x, whose path (a kept
//   tile and its pattern) this change does not touch.
// A tile let go for the bound on images, not on pixels, also cut in parts while that bound is full: main at c57d2f6
// and this code, this source built against each, two runs of each in turn (load 0.3 to 1.3), before -> now:
//   1x1 cuts of a 1000x700, each after    46.0-46.4 -> 3.5-5.9 ms       4.1-4.3x -> 0.28-0.31x tile by tile
//   300 distinct 8x8                      34x -> 2.8-3.4x the fill
//   Each cut stretched the whole tile again, about 10 ms; now it costs a Draw of its part until the parts have cost
//   the whole tile (about 1,360 one-pixel cuts), which is then stretched once and kept. The images alone take
//   about 3.5 ms: a pattern made for each, as they cycle through more than the tiler holds.
//   `make bench` before (main, load 6.7 to 1.1) and after (load 2.7 to 1.5), before / now: the new case 0.34x tile by
//   tile (3.7 ms); against the fill, masked 32x32 at its own size 1.62x / 1.61x, masked 255x63 6.84x / 6.81x, cuts of
//   a masked 4096x63 1.64x / 1.66x, opaque 32x32 0.49x / 0.54x, 200 masked 24x24 2.47x / 2.49x, ten times over 2.48x
//   / 2.41x, the demo page 0.75x / 0.73x tile by tile; gradient 100x50 at its own size 0.52x / 0.53x, cuts of a
//   1000x700 0.72x / 0.75x, of three 1024x768 0.68x / 0.74x, of three distinct sizes 1.20x / 1.21x; the whole
//   display 1x1 RGB 1.24x / 1.20x, 8x8 RGB 1.26x / 1.32x, 1x1 RGBA 1.18x / 1.21x, 8x8 RGBA 12.9x / 11.3x, 64x48
//   RGBA 13.4x / 11.7x, 300x200 RGB 1.65x / 1.53x, gradient reference 1x1 0.83x / 0.97x, 100x50 1.23x / 1.28x;
//   hostile cuts of a 4096x4096 1.97x / 1.80x, 2000 distinct at their own size 3.06x / 2.35x, over 64x64 8.0x / 8.7x.
// Once more on review, main at c57d2f6 built with this source and this code, in turn, five runs (load 0.7 to 1.4),
// before / now against the fill: the new case 36.7-37.7x / 3.3-3.5x (45-65 / 5.1-6.2 ms); the smallest frames, a
// gradient reference 1x1 over 256x256 0.84-0.90x / 0.93-0.97x (0.004-0.005 ms both), 1x1 RGB over the display
// 1.09-1.28x / 1.14-1.26x, masked 32x32 at its own size 1.63-1.78x / 1.64-1.81x, opaque 32x32 0.46-0.53x /
// 0.42-0.47x, gradient 100x50 at its own size 0.57-0.58x / 0.56-0.62x; 2000 distinct masked at their own size
// 2.71-3.53x / 3.20-4.47x, whose code is the same on both sides: its fill read 0.8 to 1.3 ms in the same rounds.
#include "DeskDemo.h"
#include "bench/win32/BenchClock.h"
#include "display/GfxCommands.h"
#include "display/TileGeometry.h"
#include "display/win32/GdiGfxTarget.h"
#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"
#include "tests/support/GfxBlock.h"
#include "tests/support/RecordingDisplayCore.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
const int W = 1024, H = 768;

// The floor of one blit per tile: every tile's part inside the area straight from the image's own surfaces (a
// gradient reference's tile stretched from the gradient under the area's clip region).
class CPerTileTarget : public CGdiGfxTarget {
public:
    using CGdiGfxTarget::CGdiGfxTarget;
    void TileImage(DWORD id, const RECT& area, int firstX, int firstY) override {
        CRemoteImage* image = m_images->FindImage(id);
        if (!image) {
            return;
        }
        if (image->GetKind() == CRemoteImage::KIND_GRADIENT) {
            CRgn clip;
            clip.CreateRectRgn(area.left, area.top, area.right, area.bottom);
            m_surface->SelectClipRgn(&clip);
            for (int64_t y = firstY; y < area.bottom; y += image->GetHeight()) {
                for (int64_t x = firstX; x < area.right; x += image->GetWidth()) {
                    image->Draw(m_surface, (int)x, (int)y);
                }
            }
            m_surface->SelectClipRgn(nullptr);
            return;
        }
        if (!image->GetColour() || (image->IsTransparent() && !image->GetMask())) {
            return;
        }
        const COLORREF text = m_surface->SetTextColor(RGB(0, 0, 0)), back = m_surface->SetBkColor(RGB(255, 255, 255));
        ForEachTilePart(area, firstX, firstY, image->GetWidth(), image->GetHeight(),
                        [&](const RECT& d, int sx, int sy) {
                            const int w = d.right - d.left, h = d.bottom - d.top;
                            if (image->IsTransparent()) {
                                m_surface->BitBlt(d.left, d.top, w, h, image->GetMask(), sx, sy, SRCAND);
                                m_surface->BitBlt(d.left, d.top, w, h, image->GetColour(), sx, sy, SRCPAINT);
                            } else {
                                m_surface->BitBlt(d.left, d.top, w, h, image->GetColour(), sx, sy, SRCCOPY);
                            }
                        });
        m_surface->SetTextColor(text);
        m_surface->SetBkColor(back);
    }
};

struct Bench {
    CClientDC screen{nullptr};
    CRect rect{0, 0, W, H};
    COffscreenMemDC surface{&screen, &rect};
    CRemoteImageManager images;
    COLORREF palette[256] = {};

    template <typename Target = CGdiGfxTarget> void Run(const std::vector<BYTE>& block) {
        BOOL inFrame = FALSE;
        Target target(&surface, SIZE{W, H}, SIZE{W, H}, &images, nullptr);
        ExecuteGfxBlock(block.data(), (DWORD)block.size(), inFrame, palette, target);
    }
    // kind: 'o' RGB; 'a' RGBA, every pixel opaque; 't' RGBA, every pixel transparent; 'm' RGBA, one in three
    // transparent; 'g' a gradient reference.
    CRemoteImage* Add(DWORD id, DWORD w, DWORD h, char kind) {
        CRemoteImage* image = new CRemoteImage(&images);
        if (kind == 'g') {
            image->Create(&screen, CRemoteImage::TYPE_GRADIENT, w, h, FALSE);
        } else {
            const bool alpha = kind != 'o';
            std::vector<BYTE> pixels;
            pixels.reserve((size_t)w * h * 4);
            for (DWORD i = 0; i < w * h; ++i) {
                pixels.insert(pixels.end(), {(BYTE)(i * 37), (BYTE)(i * 91 + 9), (BYTE)(i * 53 + 200)});
                if (alpha) {
                    pixels.push_back(kind == 't' || (kind == 'm' && (i + i / w) % 3 == 0) ? 0 : 255);
                }
            }
            image->LoadRaw(&screen, pixels.data(), (DWORD)pixels.size(), w, h, alpha);
        }
        image->m_id = id;
        images.RemoveImage(id);
        images.AddImage(image);
        return image;
    }
};

// A frame of records: BEGINFRAME, the records, ENDFRAME, END.
std::vector<BYTE> Frame(const GfxBlock& records) {
    std::vector<BYTE> bytes = GfxBlock().Begin().Bytes();
    bytes.insert(bytes.end(), records.Bytes().begin(), records.Bytes().end());
    const std::vector<BYTE> end = GfxBlock().EndFrame().Finish().Bytes();
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

// A TILEIMAGE frame and its FILLRECT twin: the same rectangles filled.
struct Twins {
    std::vector<BYTE> tiles, fills;
};
struct Area {
    DWORD id;
    WORD phaseX, phaseY, left, top;
    DWORD width, height;
};
Twins MakeTwins(const std::vector<Area>& areas) {
    GfxBlock tiles, fills;
    for (const Area& a : areas) {
        tiles.Tile(a.id, a.phaseX, a.phaseY, a.left, a.top, a.width, a.height);
        const DWORD right = std::min<DWORD>(a.left + a.width, W), bottom = std::min<DWORD>(a.top + a.height, H);
        fills.FillRgb(a.left, a.top, (WORD)(right - 1), (WORD)(bottom - 1), (BYTE)a.id, 20, 30);
    }
    return Twins{Frame(tiles), Frame(fills)};
}

// count sprites of w x h at their own size, spread over the display.
std::vector<Area> Sprites(DWORD id, DWORD w, DWORD h, int count, DWORD ids = 1) {
    std::vector<Area> areas;
    for (int i = 0; i < count; ++i) {
        areas.push_back(
            Area{id + (DWORD)i % ids, 0, 0, (WORD)(i * 37 % (W - w + 1)), (WORD)(i * 53 % (H - h + 1)), w, h});
    }
    return areas;
}

// count one-pixel cuts of an image of w x h, from all over it, spread over the display.
std::vector<Area> Cuts(DWORD id, DWORD w, DWORD h, int count) {
    std::vector<Area> areas;
    for (int i = 0; i < count; ++i) {
        areas.push_back(Area{id, (WORD)(i * 2654435761u % w), (WORD)(i * 40503u % h), (WORD)(i * 37 % W),
                             (WORD)(i * 53 % H), 1, 1});
    }
    return areas;
}

// count one-pixel cuts at one spot of the display, cycling through the images, each cut showing a pixel from
// anywhere in its image.
struct Sized {
    DWORD id, w, h;
};
std::vector<Area> CyclingCuts(const std::vector<Sized>& images, int count) {
    std::vector<Area> areas;
    for (int i = 0; i < count; ++i) {
        const Sized& image = images[(size_t)i % images.size()];
        areas.push_back(
            Area{image.id, (WORD)(i * 2654435761u % image.w), (WORD)(i * 40503u % image.h), W / 2, H / 2, 1, 1});
    }
    return areas;
}

// rounds times over: each of images distinct opaque 8x8 images (first on) over 64x40, where a pattern pays, then a
// one-pixel cut of the gradient reference at the display's middle. More images than the tiler holds, so each lets
// the least recently used go, the reference's tile among them, while the pixels held stay within their bound.
std::vector<Area> CutsAmongImages(DWORD first, DWORD images, const Sized& gradient, int rounds) {
    std::vector<Area> areas;
    for (int round = 0; round < rounds; ++round) {
        for (DWORD i = 0; i < images; ++i) {
            areas.push_back(Area{first + i, 0, 0, (WORD)(i * 37 % (W - 64)), (WORD)(i * 53 % (H - 40)), 64, 40});
        }
        areas.push_back(Area{gradient.id, (WORD)(round * 2654435761u % gradient.w), (WORD)(round * 40503u % gradient.h),
                             W / 2, H / 2, 1, 1});
    }
    return areas;
}

const int kRuns = 5;

void Report(Bench& b, const char* name, const Twins& twins, const char* goal, int runs = kRuns, int repeats = 3) {
    b.Run(twins.tiles); // images read their masks and make what they keep before the timing
    const double tiled = BenchBest(runs, repeats, [&] { b.Run(twins.tiles); });
    const double filled = BenchBest(runs, repeats, [&] { b.Run(twins.fills); });
    const double perTile = BenchBest(runs, repeats, [&] { b.Run<CPerTileTarget>(twins.tiles); });
    printf("%-52s %8.3f ms: %6.2fx the fill (%.3f ms), %5.2fx tile by tile (%.3f ms)%s\n", name, tiled, tiled / filled,
           filled, tiled / perTile, perTile, goal);
}

// The demo desk's uploads, loaded into the bench's images as the display loads them.
class CDemoUploads : public CRecordingDisplayCore {
public:
    explicit CDemoUploads(Bench& b) : m_bench(b) {
        surface = true;
        m_state = REMOTE_STATE_CONNECTED;
    }
    // Each notification reads up to the receive budget: the rest follows on the next, as the socket would post it.
    void Play(const Bytes& stream) {
        Feed(stream);
        for (int i = 0; i < 100000 && !incoming.empty(); ++i) {
            OnReceive(0);
        }
    }

protected:
    template <typename Load> void Place(DWORD id, Load load) {
        CRemoteImage* image = new CRemoteImage(&m_bench.images);
        if (load(*image)) {
            image->m_id = id;
            m_bench.images.RemoveImage(id);
            m_bench.images.AddImage(image);
        } else {
            delete image;
        }
    }
    void OnImageCreate(DWORD id, DWORD type, DWORD w, DWORD h) override {
        Place(id, [&](CRemoteImage& i) { return i.Create(&m_bench.screen, type, w, h, FALSE); });
    }
    void OnImageUpload(DWORD id, DWORD w, DWORD h, BOOL alpha, const BYTE* pixels, DWORD count) override {
        Place(id, [&](CRemoteImage& i) { return i.LoadRaw(&m_bench.screen, pixels, count, w, h, alpha); });
    }
    void OnBmpUpload(DWORD id, BOOL transparent, const BYTE* data, DWORD count) override {
        Place(id, [&](CRemoteImage& i) { return i.LoadBmp(&m_bench.screen, data, count, transparent); });
    }
    void OnFontUpload(DWORD id, const BYTE* blob, DWORD count) override {
        CRemoteFont* font = new CRemoteFont;
        if (font->Load(&m_bench.screen, blob, count)) {
            font->m_id = id;
            m_bench.images.RemoveFont(id);
            m_bench.images.AddFont(font);
        } else {
            delete font;
        }
    }

private:
    Bench& m_bench;
};

void ReportDemoPage(Bench& b) {
    CDeskDemo demo("Bench Desk");
    const DeskBytes uploads = demo.StartLink(0);
    CDemoUploads loader(b);
    loader.Play(Bytes(uploads.begin(), uploads.end()));
    std::vector<std::vector<BYTE>> pages;
    for (int i = 0; i < 8; ++i) {
        pages.push_back(demo.DrawPage(1000 + i * 250, 12 * 3600 + i));
    }
    auto all = [&](bool perTile) {
        for (const auto& page : pages) {
            perTile ? b.Run<CPerTileTarget>(page) : b.Run(page);
        }
    };
    all(false);
    const double page = BenchBest(kRuns, 2, [&] { all(false); }) / pages.size();
    const double perTile = BenchBest(kRuns, 2, [&] { all(true); }) / pages.size();
    printf("%-52s %8.3f ms: %5.2fx tile by tile (%.3f ms)\n", "the demo desk's page interpreted", page, page / perTile,
           perTile);
}
} // namespace

int main() {
    Bench b;
    // The gradient that references stretch, made on the first draw of one: into new memory, and into the surface
    // a gradient of an earlier link left.
    double made = BenchBest(1, 1, [&] { b.images.GetGradientImage(&b.surface); });
    b.images.DeleteAll();
    const double again = BenchBest(1, 1, [&] { b.images.GetGradientImage(&b.surface); });
    printf("-- the 1024x768 gradient made: %.2f ms into new memory, %.2f ms into a kept surface\n", made, again);
    printf("-- small areas, each frame against its FILLRECT twin and against one blit per tile\n");
    b.Add(1, 32, 32, 'm');
    Report(b, "masked 32x32 at its own size, 2000 records", MakeTwins(Sprites(1, 32, 32, 2000)), "  [goal: 3x fill]");
    b.Add(2, 255, 63, 'm');
    Report(b, "masked 255x63 at its own size, 500 records", MakeTwins(Sprites(2, 255, 63, 500)), "");
    b.Add(3, 4096, 63, 'm');
    Report(b, "1x1 cuts of a masked 4096x63, 2000 records", MakeTwins(Cuts(3, 4096, 63, 2000)), "  [goal: 3x fill]");
    b.Add(4, 32, 32, 'o');
    Report(b, "opaque 32x32 at its own size, 2000 records", MakeTwins(Sprites(4, 32, 32, 2000)), "  [goal: 3x fill]");
    for (DWORD id = 100; id < 300; ++id) {
        b.Add(id, 24, 24, 'm');
    }
    Report(b, "200 distinct masked 24x24, each once", MakeTwins(Sprites(100, 24, 24, 200, 200)), "  [goal: 3x fill]");
    Report(b, "the same 200 ten times over", MakeTwins(Sprites(100, 24, 24, 2000, 200)), "  [goal: 3x fill]");
    ReportDemoPage(b);

    printf("-- gradient references, each frame against its FILLRECT twin and against one stretch per tile\n");
    b.Add(30, 100, 50, 'g');
    Report(b, "gradient 100x50 at its own size, 300 places", MakeTwins(Sprites(30, 100, 50, 300)),
           "  [goal: tile by tile]");
    b.Add(31, 1000, 700, 'g');
    Report(b, "1x1 cuts of a 1000x700 gradient, 300 places", MakeTwins(Cuts(31, 1000, 700, 300)),
           "  [goal: tile by tile]", 2, 1);
    const std::vector<Sized> screens = {{32, W, H}, {33, W, H}, {34, W, H}};
    const std::vector<Sized> distinct = {{35, 1000, 700}, {36, 1010, 730}, {37, 1020, 760}};
    for (const Sized& s : screens) {
        b.Add(s.id, s.w, s.h, 'g');
    }
    for (const Sized& s : distinct) {
        b.Add(s.id, s.w, s.h, 'g');
    }
    Report(b, "1x1 cuts at one spot, three 1024x768 gradients", MakeTwins(CyclingCuts(screens, 300)),
           "  [goal: tile by tile]", 2, 1);
    Report(b, "the same, 1000x700, 1010x730 and 1020x760", MakeTwins(CyclingCuts(distinct, 300)),
           "  [goal: tile by tile]", 2, 1);
    // Let go for the images held, not for the pixels: the images then go, so that the cases below start as before.
    const Sized among = {38, 1000, 700};
    b.Add(among.id, among.w, among.h, 'g');
    for (DWORD i = 0; i < 300; ++i) {
        b.Add(400 + i, 8, 8, 'o');
    }
    Report(b, "1x1 cuts of a 1000x700, each after 300 distinct 8x8", MakeTwins(CutsAmongImages(400, 300, among, 4)),
           "  [goal: tile by tile]", 2, 1);
    for (DWORD i = 0; i < 300; ++i) {
        b.images.RemoveImage(400 + i);
    }

    printf("-- the whole display: one record against one FILLRECT of the same area\n");
    struct Case {
        const char* name;
        DWORD w, h;
        char kind;
        int width, height; // the tiled area
        bool goal;         // at most 2x the fill
    };
    const Case cases[] = {
        {"1x1 RGB", 1, 1, 'o', W, H, true},
        {"8x8 RGB", 8, 8, 'o', W, H, true},
        {"1x1 RGBA (a transparent image)", 1, 1, 'a', W, H, true},
        {"1x1 RGBA, the pixel transparent", 1, 1, 't', W, H, false},
        {"8x8 RGBA, a third of it transparent", 8, 8, 'm', W, H, false},
        {"64x48 RGBA, a third of it transparent", 64, 48, 'm', W, H, false},
        {"300x200 RGB", 300, 200, 'o', W, H, false},
        {"gradient reference 1x1", 1, 1, 'g', 256, 256, false},
        {"gradient reference 100x50", 100, 50, 'g', W, H, false},
    };
    DWORD id = 1000;
    for (const Case& c : cases) {
        const std::vector<BYTE> fill =
            Frame(GfxBlock().FillRgb(0, 0, (WORD)(c.width - 1), (WORD)(c.height - 1), 10, 20, 30));
        const std::vector<BYTE> tile = Frame(GfxBlock().Tile(id, 0, 0, 0, 0, (DWORD)c.width, (DWORD)c.height));
        // The first tiling after an upload: a new image under the id each time.
        double first = 1e300;
        for (int run = 0; run < 3; ++run) {
            b.Add(id, c.w, c.h, c.kind);
            first = std::min(first, BenchBest(1, 1, [&] { b.Run(tile); }));
        }
        const double floor = BenchBest(kRuns, 20, [&] { b.Run(fill); });
        const double tiled = BenchBest(kRuns, 20, [&] { b.Run(tile); });
        const double perTile = BenchBest(2, 1, [&] { b.Run<CPerTileTarget>(tile); });
        printf("%-40s over %4dx%-4d %7.3f ms, %5.2fx FILLRECT (%.3f ms); first %.2f ms; tile by tile %.1f ms%s\n",
               c.name, c.width, c.height, tiled, tiled / floor, floor, first, perTile,
               c.goal ? (tiled / floor <= 2 ? "  [goal 2x: met]" : "  [goal 2x: MISSED]") : "");
        ++id;
    }

    printf("-- hostile blocks against their FILLRECT twins\n");
    b.Add(5, 4096, 4096, 'm');
    Report(b, "2000 one-pixel cuts of a masked 4096x4096", MakeTwins(Cuts(5, 4096, 4096, 2000)), "");
    for (DWORD i = 0; i < 2000; ++i) {
        b.Add(2000 + i, 8, 6, 'm');
    }
    Report(b, "2000 distinct masked images at their own size", MakeTwins(Sprites(2000, 8, 6, 2000, 2000)), "");
    std::vector<Area> wide = Sprites(2000, 64, 64, 2000, 2000);
    Report(b, "2000 distinct masked images, each over 64x64", MakeTwins(wide), "");
    const struct {
        const char* name;
        DWORD w, h;
        char kind;
    } hostile[] = {
        {"gradient reference 2048x1536 (for comparison: the surface magnified by halftone)", 2048, 1536, 'g'},
        {"gradient reference 0xFFFFFFFF x 0xFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF, 'g'},
        {"gradient reference 1 x 0xFFFFFFFF", 1, 0xFFFFFFFF, 'g'},
        {"2x1 RGBA, one pixel transparent", 2, 1, 'm'}};
    for (const auto& h : hostile) {
        b.Add(id, h.w, h.h, h.kind);
        const std::vector<BYTE> tile = Frame(GfxBlock().Tile(id, 65535, 65535, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF));
        printf("TILEIMAGE %s, phase 65535, over 4G x 4G (the whole surface): %.2f ms\n", h.name,
               BenchBest(1, 1, [&] { b.Run(tile); }));
        ++id;
    }
    return 0;
}
