// A screen-compatible memory surface to draw on and read back.
#pragma once

#include "display/win32/OffscreenMemDC.h"
#include "support/win32/SurfacePixels.h"

#include <algorithm>
#include <cstdlib>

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

// Per-channel distance, for halftone stretching and font shapes.
inline int ColourDistance(COLORREF a, COLORREF b) {
    int d = 0;
    d = std::max(d, abs((int)GetRValue(a) - (int)GetRValue(b)));
    d = std::max(d, abs((int)GetGValue(a) - (int)GetGValue(b)));
    d = std::max(d, abs((int)GetBValue(a) - (int)GetBValue(b)));
    return d;
}
