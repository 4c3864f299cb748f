// A decoder's destination in plain memory, for tests, fuzzers and benchmarks: colour rows of 32-bit pixels and
// mask rows of one bit a pixel, as a DIB section holds them. The memory starts filled with a chosen byte, rows may
// carry padding after them and may be stored bottom-up (a negative stride), so that a test sees every pixel a
// decoder wrote and every byte it should not have.
#pragma once

#include "display/ImagePixels.h"

#include <cstring>
#include <vector>

class ImageBuffer {
public:
    // fill: every byte before decoding (0 is a cleared image: black and opaque); padding: bytes after each row.
    ImageBuffer(DWORD width, DWORD height, BOOL transparent, BYTE fill = 0, DWORD padding = 0, bool bottomUp = false)
        : m_fill(fill), m_padding(padding) {
        m_colourStride = (size_t)width * 4 + (padding + 3) / 4 * 4;
        m_maskStride = ((size_t)width + 7) / 8 + padding;
        m_colour.assign(m_colourStride / 4 * height, fill * 0x01010101u);
        m_mask.assign(transparent ? m_maskStride * height : 0, fill);
        m_rows.width = width;
        m_rows.height = height;
        m_rows.transparent = transparent;
        m_rows.cleared = fill == 0;
        m_rows.colour = (BYTE*)m_colour.data();
        m_rows.colourStride = (ptrdiff_t)m_colourStride;
        if (transparent) {
            m_rows.mask = m_mask.data();
            m_rows.maskStride = (ptrdiff_t)m_maskStride;
        }
        if (bottomUp && height) {
            m_rows.colour += m_colourStride * (height - 1);
            m_rows.colourStride = -m_rows.colourStride;
            if (transparent) {
                m_rows.mask += m_maskStride * (height - 1);
                m_rows.maskStride = -m_rows.maskStride;
            }
        }
    }
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    const CImageRows& Rows() const { return m_rows; }
    DWORD ColourAt(DWORD x, DWORD y) const { return m_rows.ColourRow(y)[x]; }
    bool TransparentAt(DWORD x, DWORD y) const {
        return m_rows.transparent && (m_rows.MaskRow(y)[x / 8] & (0x80 >> (x % 8))) != 0;
    }
    // FALSE when a decoder wrote into a row's padding (the bytes after its pixels, or after its last mask byte).
    bool PaddingIntact() const {
        for (DWORD y = 0; y < m_rows.height; ++y) {
            const BYTE* colourEnd = (const BYTE*)(m_rows.ColourRow(y) + m_rows.width);
            if (!Filled(colourEnd, m_colourStride - (size_t)m_rows.width * 4)) {
                return false;
            }
            if (m_rows.transparent && !Filled(m_rows.MaskRow(y) + (m_rows.width + 7) / 8, m_padding)) {
                return false;
            }
        }
        return true;
    }

private:
    bool Filled(const BYTE* p, size_t n) const {
        for (size_t i = 0; i < n; ++i) {
            if (p[i] != m_fill) {
                return false;
            }
        }
        return true;
    }

    BYTE m_fill;
    DWORD m_padding;
    size_t m_colourStride = 0, m_maskStride = 0;
    std::vector<DWORD> m_colour;
    std::vector<BYTE> m_mask;
    CImageRows m_rows;
};
