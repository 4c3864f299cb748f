#include "display/win32/RemoteFont.h"

#include "display/FontBlob.h"

#include <vector>

CRemoteFont::CRemoteFont() = default;

CRemoteFont::~CRemoteFont() {
    for (HBITMAP& glyph : m_glyphs) {
        if (glyph) {
            ::DeleteObject(glyph);
            glyph = nullptr;
        }
    }
}

BOOL CRemoteFont::Load(CDC*, const BYTE* blob, DWORD length) {
    CFontBlob font;
    if (!font.Parse(blob, length)) {
        return FALSE;
    }
    m_spaceWidth = font.GetSpaceWidth();
    m_height = font.GetHeight();
    std::vector<BYTE> bits;
    for (int c = 0; c < 256; ++c) {
        if (m_glyphs[c]) {
            ::DeleteObject(m_glyphs[c]);
            m_glyphs[c] = nullptr;
        }
        m_widths[c] = font.GetWidth(c);
        if (!font.IsPresent(c)) {
            continue;
        }
        HBITMAP glyph;
        if (m_widths[c] == 0 || m_height == 0) {
            static const WORD white = 0xFFFF;
            glyph = ::CreateBitmap(1, 1, 1, 1, &white);
        } else {
            // Whole rows at once, in CreateBitmap's layout (rows padded to 16 bits, 0 = black = ink).
            bits.assign(font.GetGlyphBitmapSize(c), 0);
            font.ExpandGlyph(c, bits.data());
            glyph = ::CreateBitmap((int)m_widths[c], (int)m_height, 1, 1, bits.data());
        }
        if (!glyph) {
            return FALSE; // this glyph and every later one stay absent
        }
        m_glyphs[c] = glyph;
    }
    return TRUE;
}

void CRemoteFont::DrawText(CDC* dc, int x, int y, const char* text, COLORREF colour) {
    if (!text) {
        return;
    }
    CDC glyphs;
    if (!glyphs.CreateCompatibleDC(nullptr)) {
        return;
    }
    HGDIOBJ original = nullptr;
    int pen = x;
    for (const char* p = text; *p; ++p) {
        const BYTE b = (BYTE)*p;
        if (b == ' ') {
            pen += (int)m_spaceWidth;
            continue;
        }
        if (!m_glyphs[b]) {
            continue;
        }
        HGDIOBJ previous = glyphs.SelectObject(m_glyphs[b]);
        if (!original) {
            original = previous;
        }
        // A monochrome source takes the destination's text colour for its 0 (ink) bits and the background colour
        // for its 1 bits: first cut the ink out in black, then OR the colour into it.
        const int w = (int)m_widths[b], h = (int)m_height;
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(RGB(255, 255, 255));
        dc->BitBlt(pen, y, w, h, &glyphs, 0, 0, SRCAND);
        dc->SetTextColor(colour);
        dc->SetBkColor(RGB(0, 0, 0));
        dc->BitBlt(pen, y, w, h, &glyphs, 0, 0, SRCPAINT);
        pen += w;
    }
    if (original) {
        glyphs.SelectObject(original);
    }
}
