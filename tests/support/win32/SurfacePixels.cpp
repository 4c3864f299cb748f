/*
 * Holds a copy of a DC's pixels as 32-bit DIB values and answers colour questions about them. The
 * constructor blits the area into a compatible bitmap and reads it back top-down. At, Count and
 * Map all read through At, so points outside the copy give CLR_INVALID.
 */
#include "SurfacePixels.h"

namespace testsupport {

// m_bits is sized and zeroed first, so a failed blit or read leaves black pixels rather than an
// unsized buffer.
SurfacePixels::SurfacePixels(HDC source, int x, int y, int w, int h) : m_w(w), m_h(h), m_bits((size_t)w * h, 0) {
    HDC memory = ::CreateCompatibleDC(source);
    HBITMAP bitmap = ::CreateCompatibleBitmap(source, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, source, x, y, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::GetDIBits(memory, bitmap, 0, (UINT)h, m_bits.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}

SurfacePixels SurfacePixels::OfClient(HWND window) {
    ::UpdateWindow(window);
    RECT client;
    ::GetClientRect(window, &client);
    HDC dc = ::GetDC(window);
    SurfacePixels pixels(dc, 0, 0, client.right, client.bottom);
    ::ReleaseDC(window, dc);
    return pixels;
}

COLORREF SurfacePixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) {
        return CLR_INVALID;
    }
    const DWORD bgr = m_bits[(size_t)y * m_w + x]; // 0x00RRGGBB in memory order B, G, R
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

int SurfacePixels::Count(const RECT& r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            // Points outside the copy read as CLR_INVALID, so a rectangle that reaches past the
            // edge counts only its inside pixels.
            n += At(x, y) == colour;
        }
    }
    return n;
}

std::string SurfacePixels::Map(const RECT& r, const std::vector<COLORREF>& legend, const char* symbols) const {
    std::string s;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            char c = '?';
            // Stops at the shorter of legend and symbols: with 12 colours and the default 10
            // symbols, colours 11 and 12 map to '?'.
            for (size_t i = 0; i < legend.size() && symbols[i]; ++i) {
                if (At(x, y) == legend[i]) {
                    c = symbols[i];
                    break;
                }
            }
            s += c;
        }
        // A 2×2 rectangle all in the first legend colour gives "##/##/".
        s += '/';
    }
    return s;
}

} // namespace testsupport
