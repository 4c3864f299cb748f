/*
 * Places the display in the client area, sizes the receiving overlay box, and fits a font by
 * driving a CFontProbe through rounds of making a candidate and measuring it.
 */
#include "display/DisplayGeometry.h"

#include <cstdint>

DisplayGeometry ComputeDisplayGeometry(LONG clientWidth, LONG clientHeight, DWORD requestedWidth, DWORD requestedHeight,
                                       BOOL variableSize) {
    DisplayGeometry g;
    g.width = variableSize ? clientWidth : (LONG)requestedWidth;
    g.height = variableSize ? clientHeight : (LONG)requestedHeight;
    // The 64-bit subtraction cannot overflow; a client 800 wide and a display 1024 wide give
    // originX (800 - 1024) / 2 = -112.
    g.originX = (LONG)(((int64_t)clientWidth - g.width) / 2);
    g.originY = (LONG)(((int64_t)clientHeight - g.height) / 2);
    return g;
}

RECT ReceivingOverlayBox(LONG surfaceWidth, LONG surfaceHeight, SIZE text) {
    RECT box;
    // The 20 is a 10-pixel margin on each side: a surface 200 wide and text 100 wide give left 40
    // and right 160.
    box.left = (surfaceWidth - text.cx - 20) / 2;
    box.top = (surfaceHeight - text.cy - 20) / 2;
    box.right = box.left + text.cx + 20;
    box.bottom = box.top + text.cy + 20;
    return box;
}

BOOL FitFontSize(int points, int pixels, CFontProbe& probe) {
    int size = points * 10;
    BOOL wentUp = FALSE, wentDown = FALSE;
    for (int step = 0;; ++step) {
        if (!probe.MakeCandidate(size)) {
            return FALSE;
        }
        const int height = probe.MeasureHeight();
        if (height == pixels || step >= FITTED_FONT_MAX_STEPS) {
            return TRUE;
        }
        if (height < pixels) {
            wentUp = TRUE;
            // A reversal means the target lies between two adjacent tenths, so the current
            // candidate is kept.
            if (wentDown) {
                return TRUE;
            }
            ++size;
        } else {
            wentDown = TRUE;
            if (wentUp || size <= 1) {
                return TRUE;
            }
            --size;
        }
    }
}
