/*
 * Fits a window rectangle to the layout's size limits and to a work area. It also turns layout
 * limits into tracking sizes for the window and into the limits of a group box or tab frame around
 * a child layout. The window and client rectangles change together: each size change of the client
 * moves the window's right or bottom edge by the same amount. The arithmetic runs in 64-bit Box
 * copies that are clamped back to int on output.
 */
#include "layout/XLMPlacement.h"

namespace {
struct Box {
    long long left, top, right, bottom;
    explicit Box(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    RECT ToRect() const { return RECT{XLMClampInt(left), XLMClampInt(top), XLMClampInt(right), XLMClampInt(bottom)}; }
};

// Left and top stay put. Minima are applied before maxima, so a maximum below the minimum wins.
// Example: a client 80 wide with minimum 100 moves the window's right edge 20 to the right.
bool ApplyLimits(Box& w, Box& c, const CXLMMinMaxInfo& limits) {
    bool changed = false;
    if (c.right - c.left < limits.m_nMinWidth) {
        w.right += limits.m_nMinWidth - (c.right - c.left);
        c.right = c.left + limits.m_nMinWidth;
        changed = true;
    }
    if (c.bottom - c.top < limits.m_nMinHeight) {
        w.bottom += limits.m_nMinHeight - (c.bottom - c.top);
        c.bottom = c.top + limits.m_nMinHeight;
        changed = true;
    }
    if (c.right - c.left > limits.m_nMaxWidth) {
        w.right -= (c.right - c.left) - limits.m_nMaxWidth;
        c.right = c.left + limits.m_nMaxWidth;
        changed = true;
    }
    if (c.bottom - c.top > limits.m_nMaxHeight) {
        w.bottom -= (c.bottom - c.top) - limits.m_nMaxHeight;
        c.bottom = c.top + limits.m_nMaxHeight;
        changed = true;
    }
    return changed;
}

// Moves without resizing. Right and bottom are corrected before left and top, so a window larger
// than the area ends flush with the area's left and top.
bool ShiftInto(Box& w, const Box& area) {
    bool changed = false;
    if (w.right > area.right) {
        long long by = w.right - area.right;
        w.left -= by, w.right -= by, changed = true;
    }
    if (w.bottom > area.bottom) {
        long long by = w.bottom - area.bottom;
        w.top -= by, w.bottom -= by, changed = true;
    }
    if (w.left < area.left) {
        long long by = area.left - w.left;
        w.left += by, w.right += by, changed = true;
    }
    if (w.top < area.top) {
        long long by = area.top - w.top;
        w.top += by, w.bottom += by, changed = true;
    }
    return changed;
}

long long CapAt(long long value, long long cap) {
    return value > cap ? cap : value;
}
} // namespace

// Top must be greater than XLM_NO_POSITION, while the other edges may equal it, and the rectangle
// must not be empty.
BOOL XLMIsValidPlacement(const RECT& rc) {
    return rc.left >= XLM_NO_POSITION && rc.right >= XLM_NO_POSITION && rc.bottom >= XLM_NO_POSITION &&
           rc.top > XLM_NO_POSITION && rc.left < rc.right && rc.top < rc.bottom;
}

BOOL XLMApplyLimits(RECT* window, RECT* client, const CXLMMinMaxInfo& limits) {
    Box w(*window), c(*client);
    bool changed = ApplyLimits(w, c, limits);
    *window = w.ToRect();
    *client = c.ToRect();
    return changed;
}

BOOL XLMFitWindow(RECT* window, RECT* client, const RECT* target, const RECT* workArea, const CXLMMinMaxInfo& limits) {
    Box w(*window), c(*client);
    bool changed = false;
    // Example: moving a window's left edge from 100 to 90 widens the client by 10.
    if (target) {
        // The client area changes by as much as the window.
        Box t(*target);
        if (t.left != w.left) {
            c.right += w.left - t.left, w.left = t.left, changed = true;
        }
        if (t.right != w.right) {
            c.right += t.right - w.right, w.right = t.right, changed = true;
        }
        if (t.top != w.top) {
            c.bottom += w.top - t.top, w.top = t.top, changed = true;
        }
        if (t.bottom != w.bottom) {
            c.bottom += t.bottom - w.bottom, w.bottom = t.bottom, changed = true;
        }
    }
    // After the shift, whatever still sticks out to the right or below is cut off, client
    // included.
    if (workArea) {
        Box area(*workArea);
        changed |= ShiftInto(w, area);
        if (w.right > area.right) {
            c.right -= w.right - area.right, w.right = area.right, changed = true;
        }
        if (w.bottom > area.bottom) {
            c.bottom -= w.bottom - area.bottom, w.bottom = area.bottom, changed = true;
        }
    }
    // Limits may grow the window past the work area again, so it is shifted once more; a window
    // larger than the area then overhangs the right or bottom.
    changed |= ApplyLimits(w, c, limits);
    if (workArea) {
        changed |= ShiftInto(w, Box(*workArea));
    }
    *window = w.ToRect();
    *client = c.ToRect();
    return changed;
}

BOOL XLMTrackSizes(const RECT& window, const RECT& client, const CXLMMinMaxInfo& limits, POINT* minTrack,
                   POINT* maxTrack) {
    Box w(window), c(client);
    long long clientWidth = c.right - c.left, clientHeight = c.bottom - c.top;
    // FALSE only when both client sizes are zero or negative; the track points are then left
    // untouched.
    if (clientWidth <= 0 && clientHeight <= 0) {
        return FALSE;
    }
    // Example: a 420-wide window around a 400-wide client has a frame of 20, so minimum width 200
    // gives a minimum track width of 230; maxima are capped at 5000.
    long long frameWidth = (w.right - w.left) - clientWidth;
    long long frameHeight = (w.bottom - w.top) - clientHeight;
    // The 10 is the default margins, whatever SetMargins set.
    minTrack->x = XLMClampInt(limits.m_nMinWidth + 10 + frameWidth);
    minTrack->y = XLMClampInt(limits.m_nMinHeight + 10 + frameHeight);
    maxTrack->x = XLMClampInt(CapAt(limits.m_nMaxWidth + 10 + frameWidth, 5000));
    maxTrack->y = XLMClampInt(CapAt(limits.m_nMaxHeight + 10 + frameHeight, 5000));
    return TRUE;
}

void XLMGroupBoxMinMax(const CXLMMinMaxInfo& child, int insetX, int insetY, int extraTop, CXLMMinMaxInfo* out) {
    // Maxima get the same insets, with no XLM_UNBOUNDED cap.
    long long across = 2LL * insetX, down = 2LL * insetY + extraTop;
    out->m_nMinWidth = XLMClampInt(child.m_nMinWidth + across);
    out->m_nMaxWidth = XLMClampInt(child.m_nMaxWidth + across);
    out->m_nMinHeight = XLMClampInt(child.m_nMinHeight + down);
    out->m_nMaxHeight = XLMClampInt(child.m_nMaxHeight + down);
}

void XLMTabMinMax(const CXLMMinMaxInfo& child, int frameWidth, int frameHeight, int insetX, int insetY,
                  CXLMMinMaxInfo* out) {
    // The frame width is a floor on the minimum. All four sums are capped at XLM_UNBOUNDED and
    // each maximum is raised to its minimum. Example: child minimum 100, frame 150 and inset 4
    // give 158.
    long long minWidth = child.m_nMinWidth > frameWidth ? child.m_nMinWidth : frameWidth;
    long long values[4] = {minWidth + 2LL * insetX, child.m_nMaxWidth + 2LL * insetX,
                           child.m_nMinHeight + 2LL * insetY + frameHeight,
                           child.m_nMaxHeight + 2LL * insetY + frameHeight};
    for (long long& v : values) {
        v = CapAt(v, XLM_UNBOUNDED);
    }
    out->m_nMinWidth = XLMClampInt(values[0]);
    out->m_nMaxWidth = XLMClampInt(values[1] < values[0] ? values[0] : values[1]);
    out->m_nMinHeight = XLMClampInt(values[2]);
    out->m_nMaxHeight = XLMClampInt(values[3] < values[2] ? values[2] : values[3]);
}
