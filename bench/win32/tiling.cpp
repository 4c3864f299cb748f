// Tiling under Wine: one TILEIMAGE record against one FILLRECT record of the same area, both interpreted onto a
// 1024x768 display surface, and the same tiling drawn the way it was drawn before, a Draw at every tile under the
// rectangle's clip region, in the same run. Goal: the three named tilings at most 2x the fill.
//
// Measured under Wine 8.0 on Xvfb (24-bit), x86_64, 8 cores shared with five other engineers' builds, AMD EPYC,
// RelWithDebInfo, best of the runs, four runs; ratios to the FILLRECT of the same area (0.04-0.06 ms over
// 1024x768), then the tiling as it was drawn before, one Draw per tile, in the same runs:
//   1x1 RGB:                     0.97-1.12x  (158-260 ms, 3100-5000x)                      goal 2x met
//   8x8 RGB:                     1.01-1.44x  (2.4-4.5 ms, 53-99x)                          goal 2x met
//   1x1 RGBA, opaque pixel:      0.99-1.60x  (298-494 ms, 6000-9300x)                      goal 2x met
//   1x1 RGBA, transparent pixel: 0.01x       (440-480 ms, 8400-9600x)
//   8x8 RGBA, a third hidden:    15-19x      (5.0-8.8 ms, 93-181x): Wine's AND and OR passes, 0.4 ms each
//   64x48 RGBA, a third hidden:  17-20x      (0.7-1.1 ms, 13-24x): the same two passes; few tiles to save
//   300x200 RGB:                 1.6x        (0.1 ms, 2x): tile by tile, as before
//   gradient reference 1x1 over 256x256:     0.77-0.96x (18-32 ms, 3400-4700x); its first tiling 0.4-0.8 ms
//   gradient reference 100x50 over 1024x768: 1.09-1.22x (10-15 ms, 240-280x); its first tiling 0.6-1.0 ms
//   hostile, each once with nothing held before, over the whole surface: a 2048x1536 reference (the surface
//   magnified by halftone, for comparison) 44-70 ms; 0xFFFFFFFF x 0xFFFFFFFF 43-72 ms; 1 x 0xFFFFFFFF 1.5-5 ms;
//   a 2x1 image with one transparent pixel 1.3-2.6 ms
// Once the mask is read from its own bits rather than blitted into a new bitmap and read back, in one later run
// at load about 2, the first tiling of an image with a mask: 1x1 RGBA 0.45 -> 0.27 ms, its pixel transparent
// 0.10 -> 0.00 ms, 8x8 with a third hidden 1.44 -> 1.01 ms, 64x48 with a third hidden 1.31 -> 1.01 ms; the
// ratios above stay (1x1 RGB 1.16x, 8x8 RGB 1.31x, 1x1 RGBA 1.25x the fill).
#include "display/GfxCommands.h"
#include "display/win32/GdiGfxTarget.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"
#include "tests/support/GfxBlock.h"

#include "bench/win32/BenchClock.h"

#include <cstdio>
#include <vector>

namespace {
const int W = 1024, H = 768;

struct Bench {
    CClientDC screen{nullptr};
    CRect rect{0, 0, W, H};
    COffscreenMemDC surface{&screen, &rect};
    CRemoteImageManager images;
    COLORREF palette[256] = {};

    void Run(const GfxBlock& records) {
        GfxBlock block = GfxBlock().Begin();
        std::vector<BYTE> bytes = block.Bytes();
        bytes.insert(bytes.end(), records.Bytes().begin(), records.Bytes().end());
        bytes.push_back(NETWORKREMOTE_GFXCOMMAND_END);
        BOOL inFrame = FALSE;
        CGdiGfxTarget target(&surface, SIZE{W, H}, SIZE{W, H}, &images, nullptr);
        ExecuteGfxBlock(bytes.data(), (DWORD)bytes.size(), inFrame, palette, target);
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
            for (DWORD i = 0; i < w * h; ++i) {
                pixels.insert(pixels.end(), {(BYTE)(i * 37), (BYTE)(i * 91 + 9), (BYTE)(i * 53 + 200)});
                if (alpha) {
                    pixels.push_back(kind == 't' || (kind == 'm' && i % 3 == 0) ? 0 : 255);
                }
            }
            image->LoadRaw(&screen, pixels.data(), (DWORD)pixels.size(), w, h, alpha);
        }
        image->m_id = id;
        images.AddImage(image);
        return image;
    }
    // The tiling as it was drawn before: the rectangle as the clip region and a Draw at every tile (a gradient
    // reference's Draw was a stretch of the whole gradient).
    void OneByOne(CRemoteImage& image, int width, int height) {
        CRgn clip;
        clip.CreateRectRgn(0, 0, width, height);
        surface.SelectClipRgn(&clip);
        for (int y = 0; y < height; y += (int)image.m_height) {
            for (int x = 0; x < width; x += (int)image.m_width) {
                if (image.m_kind == CRemoteImage::KIND_GRADIENT) {
                    images.GetGradientImage(&surface)->DrawStretched(&surface, x, y, (int)image.m_width,
                                                                     (int)image.m_height);
                } else {
                    image.Draw(&surface, x, y);
                }
            }
        }
        surface.SelectClipRgn(nullptr);
    }
};
} // namespace

int main() {
    Bench b;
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
    b.images.GetGradientImage(&b.surface);
    DWORD id = 1;
    for (const Case& c : cases) {
        CRemoteImage* image = b.Add(id, c.w, c.h, c.kind);
        const GfxBlock fill = GfxBlock().FillRgb(0, 0, (WORD)(c.width - 1), (WORD)(c.height - 1), 10, 20, 30);
        const GfxBlock tile = GfxBlock().Tile(id, 0, 0, 0, 0, (DWORD)c.width, (DWORD)c.height);
        ++id;
        b.Run(fill);
        const double floor = BenchBest(5, 50, [&] { b.Run(fill); });
        double first = 1e300;
        for (int run = 0; run < 3; ++run) {
            image->DropTileCache();
            first = std::min(first, BenchBest(1, 1, [&] { b.Run(tile); }));
        }
        const double tiled = BenchBest(5, 50, [&] { b.Run(tile); });
        const double before = BenchBest(2, 1, [&] { b.OneByOne(*image, c.width, c.height); });
        printf("TILEIMAGE %s over %dx%d: %.3f ms, %.2fx FILLRECT (%.3f ms); first of an image %.2f ms; one Draw per "
               "tile %.1f ms, %.0fx FILLRECT%s\n",
               c.name, c.width, c.height, tiled, tiled / floor, floor, first, before, before / floor,
               c.goal ? (tiled / floor <= 2 ? "  [goal 2x: met]" : "  [goal 2x: MISSED]") : "");
    }
    // Hostile sizes: each record once, with nothing held from before, against an ordinary reference as large as
    // the surface.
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
        const GfxBlock tile = GfxBlock().Tile(id, 65535, 65535, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
        ++id;
        printf("TILEIMAGE %s, phase 65535, over 4G x 4G (the whole surface): %.2f ms\n", h.name,
               BenchBest(1, 1, [&] { b.Run(tile); }));
    }
    return 0;
}
