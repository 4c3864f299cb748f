// Arithmetic of the display window: where the display sits in the client area, where the receiving overlay
// box goes, and the search for a point font whose "MXYy" is a given number of pixels tall.
#pragma once

#include "framework/WinTypes.h"

struct DisplayGeometry {
    LONG width, height;    // display size
    LONG originX, originY; // top-left of the display in the client area; negative when the client is smaller
};

// Variable size: the display is the client area; else the requested size, centred (truncating toward zero).
DisplayGeometry ComputeDisplayGeometry(LONG clientWidth, LONG clientHeight, DWORD requestedWidth, DWORD requestedHeight,
                                       BOOL variableSize);

// The grey box of the receiving overlay for a text of the given extent, centred on the surface (0, 0,
// surfaceWidth, surfaceHeight) with 10 pixels around the text; the text goes at (left + 10, top + 10).
RECT ReceivingOverlayBox(LONG surfaceWidth, LONG surfaceHeight, SIZE text);

// One candidate font of the fitted-font search.
class CFontProbe {
public:
    virtual ~CFontProbe() = default;
    // Replaces the previous candidate by a font of sizeTenths tenths of a point; FALSE when it cannot be made.
    virtual BOOL MakeCandidate(int sizeTenths) = 0;
    // Pixel height of "MXYy" in the current candidate.
    virtual int MeasureHeight() = 0;
};

// Steps of one tenth of a point the search may take before it settles for the candidate it has.
constexpr int FITTED_FONT_MAX_STEPS = 400;

// Starts at points and walks by tenths of a point toward pixels: ends at an exact fit, or at the first size past
// the target once the search has turned round, or after FITTED_FONT_MAX_STEPS steps, or at one tenth of a point.
// TRUE with the probe holding the chosen candidate; FALSE when a candidate could not be made.
BOOL FitFontSize(int points, int pixels, CFontProbe& probe);
