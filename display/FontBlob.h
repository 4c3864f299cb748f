// The desk's bitmap font blob (the body of a font upload): 256 one-bit glyphs of one common height.
//   0    8 bytes, not read
//   8    u8 space width
//   9    u8 height of every glyph
//   10   u8, not read
//   11+c u8 width of glyph c
//   267+c u8, glyph c is present when not 0
//   523+2c u16 offset of glyph c's bits from 1035
//   1035 glyph bits: width x height pixels, rows not padded, most significant bit first, 1 = ink
#pragma once

#include "framework/WinTypes.h"

constexpr DWORD REMOTE_FONT_TABLES_SIZE = 1035;

class CFontBlob {
public:
    // FALSE when the blob is shorter than its tables or a present glyph's bits lie past its end.
    BOOL Parse(const BYTE* blob, DWORD length);

    DWORD GetSpaceWidth() const { return m_spaceWidth; }
    DWORD GetHeight() const { return m_height; }
    DWORD GetWidth(int c) const { return m_widths[c & 0xFF]; }
    BOOL IsPresent(int c) const { return m_present[c & 0xFF]; }

    // Bytes of glyph c as a monochrome bitmap: rows of GetWidth(c) bits padded to 16 bits.
    DWORD GetGlyphBitmapSize(int c) const;
    // Fills out (GetGlyphBitmapSize bytes) with glyph c: bit 0 (black) where the glyph has ink, 1 (white)
    // elsewhere, the bit order of CreateBitmap.
    void ExpandGlyph(int c, BYTE* out) const;
    // Whether pixel (x, y) of glyph c has ink.
    BOOL HasInk(int c, DWORD x, DWORD y) const;

private:
    const BYTE* m_blob = nullptr;
    DWORD m_spaceWidth = 0, m_height = 0;
    DWORD m_widths[256] = {};
    BOOL m_present[256] = {};
    DWORD m_bits[256] = {}; // offset of each present glyph's bits in the blob
};
