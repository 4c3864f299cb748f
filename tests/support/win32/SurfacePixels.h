// Pixels of a device context read back through GetDIBits, as 0x00BBGGRR values.
#pragma once

#include "GdiObjects.h"

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

class SurfacePixels {
public:
    // Copies w x h pixels from (x, y) of the source DC.
    SurfacePixels(HDC source, int x, int y, int w, int h);
    // The pixels of a window's client area, after its pending paint.
    static SurfacePixels OfClient(HWND window);
    COLORREF At(int x, int y) const;
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // Pixels of the given colour inside the rectangle.
    int Count(const RECT& r, COLORREF colour) const;
    // One character a pixel of the rectangle by a legend of colours (the first is '#', the second '.', then
    // 'a', 'b'...; '?' for any other colour), rows ended by '/'.
    std::string Map(const RECT& r, const std::vector<COLORREF>& legend, const char* symbols = "#.abcdefgh") const;

private:
    int m_w, m_h;
    std::vector<DWORD> m_bits;
};

} // namespace testsupport
