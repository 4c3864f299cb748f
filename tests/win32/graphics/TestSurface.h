// A screen-compatible memory surface to draw on and read back.
#pragma once

#include "display/win32/GdiGfxTarget.h"
#include "display/win32/OffscreenMemDC.h"
#include "support/GfxBlock.h"
#include "support/win32/SurfacePixels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using testsupport::GdiObjectsLeft;
using testsupport::SurfacePixels;

struct TestSurface {
    CClientDC screen{nullptr};
    CRect rect;
    COffscreenMemDC dc;

    TestSurface(int width, int height, COLORREF background = RGB(0, 0, 0))
        : rect(0, 0, width, height), dc(&screen, &rect) {
        dc.FillSolidRect(&rect, background);
    }
    SIZE Size() const { return SIZE{rect.Width(), rect.Height()}; }
    SurfacePixels Read() { return SurfacePixels(dc.m_hDC, 0, 0, rect.Width(), rect.Height()); }
};

// Runs a block of drawing commands through the display's interpreter onto surface, with images' images.
inline void RunBlock(TestSurface& surface, CRemoteImageManager& images, const GfxBlock& block) {
    BOOL inFrame = FALSE;
    COLORREF palette[256] = {};
    CGdiGfxTarget target(&surface.dc, surface.Size(), surface.Size(), &images, nullptr);
    ExecuteGfxBlock(block.Data(), block.Size(), inFrame, palette, target);
}

// Per-channel distance, for halftone stretching and font shapes.
inline int ColourDistance(COLORREF a, COLORREF b) {
    int d = 0;
    d = std::max(d, abs((int)GetRValue(a) - (int)GetRValue(b)));
    d = std::max(d, abs((int)GetGValue(a) - (int)GetGValue(b)));
    d = std::max(d, abs((int)GetBValue(a) - (int)GetBValue(b)));
    return d;
}

// "" when every pixel of the two width x height surfaces is within tolerance per channel, else the first that is
// not: "(x, y): got, <what> want".
inline std::string FirstDifference(const SurfacePixels& got, const SurfacePixels& want, int width, int height,
                                   int tolerance, const char* what) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (ColourDistance(got.At(x, y), want.At(x, y)) > tolerance) {
                char text[128];
                snprintf(text, sizeof text, "(%d, %d): %06lx, %s %06lx", x, y, (unsigned long)got.At(x, y), what,
                         (unsigned long)want.At(x, y));
                return text;
            }
        }
    }
    return "";
}
