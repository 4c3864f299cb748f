// The arithmetic of a resizable layout dialog: where its window goes at start, how the layout's limits bound
// its client area and its tracking size, and when a saved placement counts. Rectangles are a window's screen
// rectangle and its client area less the layout margins; work in 64 bits, results saturate to 32 bits.
#pragma once

#include "framework/WinTypes.h"
#include "layout/XLMLayout.h"

// What a missing profile entry reads as.
const int XLM_NO_POSITION = -32760;

// A saved placement counts when no edge is below the missing-entry value (the top strictly above it) and the
// rectangle is not empty.
BOOL XLMIsValidPlacement(const RECT& rc);

// Grows or shrinks the client area to the limits; the window's right and bottom edges move by as much.
// TRUE when anything changed.
BOOL XLMApplyLimits(RECT* window, RECT* client, const CXLMMinMaxInfo& limits);

// The start placement: the window takes the target's edges (its client area follows), is shifted into the work
// area and cut to it, bounded by the limits, then shifted into the work area once more. target and workArea may
// be NULL. TRUE when anything changed.
BOOL XLMFitWindow(RECT* window, RECT* client, const RECT* target, const RECT* workArea, const CXLMMinMaxInfo& limits);

// Tracking sizes for WM_GETMINMAXINFO from the window and its full client rectangle: the limits plus the layout
// margins and the frame, the maximum capped at 5000. FALSE (leave the defaults) while the client area is empty.
BOOL XLMTrackSizes(const RECT& window, const RECT& client, const CXLMMinMaxInfo& limits, POINT* minTrack,
                   POINT* maxTrack);

// A group box around a child: the insets on both sides and the caption's room above.
void XLMGroupBoxMinMax(const CXLMMinMaxInfo& child, int insetX, int insetY, int extraTop, CXLMMinMaxInfo* out);

// A tab control around a child: the frame (window size around an empty display area) is added to the heights;
// across, the child or the frame, whichever is wider; capped at 9999.
void XLMTabMinMax(const CXLMMinMaxInfo& child, int frameWidth, int frameHeight, int insetX, int insetY,
                  CXLMMinMaxInfo* out);
