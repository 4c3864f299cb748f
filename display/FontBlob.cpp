/*
 * Parses a font blob's tables and checks that glyph bits lie inside the blob, then reads pixels
 * from the blob in place and expands glyphs into padded monochrome rows. The blob is held by
 * pointer, and a failed Parse leaves HasInk answering FALSE.
 */
#include "display/FontBlob.h"

#include <cstdint>
#include <cstring>

BOOL CFontBlob::Parse(const BYTE* blob, DWORD length) {
    m_blob = nullptr;
    if (!blob || length < REMOTE_FONT_TABLES_SIZE) {
        return FALSE;
    }
    m_spaceWidth = blob[8];
    m_height = blob[9];
    for (int c = 0; c < 256; ++c) {
        m_widths[c] = blob[11 + c];
        m_present[c] = blob[267 + c] != 0;
        m_bits[c] = 0;
        if (!m_present[c]) {
            continue;
        }
        const uint64_t offset = REMOTE_FONT_TABLES_SIZE + (uint64_t)(blob[523 + 2 * c] | (blob[524 + 2 * c] << 8));
        // A glyph 5 wide and 7 tall has 35 bits, stored in 5 bytes.
        const uint64_t bytes = ((uint64_t)m_widths[c] * m_height + 7) / 8;
        // Checking offset first keeps length - offset from wrapping.
        if (bytes > 0 && (offset > length || bytes > length - offset)) {
            return FALSE; // a glyph without pixels reads nothing, wherever its offset points
        }
        m_bits[c] = (DWORD)offset;
    }
    m_blob = blob;
    return TRUE;
}

BOOL CFontBlob::HasInk(int c, DWORD x, DWORD y) const {
    c &= 0xFF;
    if (!m_blob || !m_present[c] || x >= m_widths[c] || y >= m_height) {
        return FALSE;
    }
    // With width 5, pixel (2, 1) is bit 7, which is the lowest bit of byte 0.
    const DWORD i = y * m_widths[c] + x; // the bit index runs on across rows
    return (m_blob[m_bits[c] + i / 8] >> (7 - i % 8)) & 1;
}

DWORD CFontBlob::GetGlyphBitmapSize(int c) const {
    return (GetWidth(c) + 15) / 16 * 2 * m_height;
}

void CFontBlob::ExpandGlyph(int c, BYTE* out) const {
    const DWORD width = GetWidth(c), stride = (width + 15) / 16 * 2;
    if (stride == 0 || m_height == 0) {
        return;
    }
    // Starting all white leaves the padding bits at 1, so only the ink bits need clearing.
    memset(out, 0xFF, (size_t)stride * m_height);
    for (DWORD y = 0; y < m_height; ++y) {
        for (DWORD x = 0; x < width; ++x) {
            if (HasInk(c, x, y)) {
                out[y * stride + x / 8] &= (BYTE) ~(0x80 >> (x % 8));
            }
        }
    }
}
