// CPoint, CSize, CRect: value wrappers over POINT, SIZE and RECT.
#pragma once

#include "framework/WinTypes.h"

class CSize : public SIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int x, int y) { cx = x, cy = y; }
    CSize(SIZE s) { cx = s.cx, cy = s.cy; }
    bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(const SIZE& s) const { return !(*this == s); }
};

class CPoint : public POINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int px, int py) { x = px, y = py; }
    CPoint(POINT p) { x = p.x, y = p.y; }
    // The casts to short sign-extend each half, as mouse messages need for coordinates left of or
    // above the origin. Example: packed 0xFFFF0005 gives x = 5 and y = -1. The constructor is
    // explicit so an LPARAM never converts silently.
    explicit CPoint(LPARAM packed) {
        x = (short)(packed & 0xFFFF);
        y = (short)((packed >> 16) & 0xFFFF);
    }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
    bool operator!=(const POINT& p) const { return !(*this == p); }
    CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-(const POINT& p) const { return CPoint(x - p.x, y - p.y); }
};

class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) { left = r.left, top = r.top, right = r.right, bottom = r.bottom; }
    // A null pointer gives the all-zero rectangle rather than a dereference.
    CRect(const RECT* r) { *this = r ? CRect(*r) : CRect(); }
    CRect(POINT p, SIZE s) { left = p.x, top = p.y, right = p.x + s.cx, bottom = p.y + s.cy; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates toward zero: (1 + 4) / 2 is 2 and (-3 + 0) / 2 is -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // An inverted or zero-width rectangle counts as empty. (5,5,5,5) is empty but not null, since
    // IsRectNull holds only when all four fields are 0.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top are inside and right and bottom are outside: (0,0,10,10) holds (0,0) and (9,9)
    // but not (10,5).
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Each side moves by the amount, so the width grows by 2*dx. DeflateRect passes negatives and
    // shrinks by the same rule.
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Swaps each inverted pair, e.g. (10,0,2,5) becomes (2,0,10,5), so Width and Height come out
    // non-negative.
    void NormalizeRect() {
        if (left > right) {
            LONG t = left;
            left = right, right = t;
        }
        if (top > bottom) {
            LONG t = top;
            top = bottom, bottom = t;
        }
    }
    // Stores the result in this. When a and b do not overlap, the Win32 call sets this to all
    // zeros and returns 0.
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
    bool operator==(const RECT& r) const {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    // Lets a CRect be passed where an LPRECT is expected, as in the status bar's
    // GetClientRect(client).
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};
