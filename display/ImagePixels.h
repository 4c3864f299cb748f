// Decoders of the desk's image uploads into a plain pixel buffer: raw RGB/RGBA pixels, the BMP subset (plain,
// RLE4, RLE8, magenta transparency) and the generated gradient. The Win32 image copies the buffer into its
// surfaces in whole rows.
#pragma once

#include "framework/WinTypes.h"

#include <cstdint>
#include <memory>

// Largest width or height of an uploaded image (and of a gradient reference).
constexpr DWORD REMOTE_IMAGE_MAX_SIDE = 4096;

BOOL IsImageSizeAllowed(DWORD width, DWORD height);

// A decoded image: colour pixels 0x00RRGGBB (BGRX in memory, the layout of a 32-bit DIB) in top-down rows of
// width pixels, and for a transparent image a mask of one bit a pixel, most significant bit first (1
// transparent, 0 opaque), in top-down rows padded to 4 bytes (a 1-bit DIB). A new image is black and opaque.
class CImagePixels {
public:
    // FALSE over the size cap or when memory runs out. Buffers of an earlier, larger image are reused.
    BOOL Allocate(DWORD width, DWORD height, BOOL transparent);
    // Gives the buffers back.
    void Release();

    // alpha 255: the colour, opaque; any other alpha: black and transparent. Outside the image: nothing.
    void SetPixel(int64_t x, int64_t y, BYTE red, BYTE green, BYTE blue, BYTE alpha);
    // Exactly (255, 0, 255) in a transparent image is transparent; everything else is opaque.
    void PutBmpPixel(int64_t x, int64_t y, BYTE red, BYTE green, BYTE blue);

    DWORD GetWidth() const { return m_width; }
    DWORD GetHeight() const { return m_height; }
    BOOL IsTransparent() const { return m_transparent; }
    const DWORD* GetColourBits() const { return m_colour.get(); }
    DWORD* ColourRow(DWORD y) { return m_colour.get() + (size_t)y * m_width; }
    const BYTE* GetMaskBits() const { return m_mask.get(); }
    DWORD GetMaskStride() const { return m_maskStride; }
    // For a test or a benchmark: colour as 0x00RRGGBB and whether the pixel is transparent.
    DWORD ColourAt(DWORD x, DWORD y) const { return m_colour[(size_t)y * m_width + x]; }
    BOOL TransparentAt(DWORD x, DWORD y) const {
        return m_transparent && (m_mask[(size_t)y * m_maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
    }

private:
    DWORD m_width = 0, m_height = 0, m_maskStride = 0;
    BOOL m_transparent = FALSE;
    size_t m_colourCapacity = 0, m_maskCapacity = 0;
    std::unique_ptr<DWORD[]> m_colour;
    std::unique_ptr<BYTE[]> m_mask;
};

// Raw pixels: width x height pixels of R, G, B (and A when alpha), top row first, no padding. FALSE when the
// byte count is smaller than the pixels need or the size is over the cap.
BOOL DecodeRawPixels(CImagePixels& image, const BYTE* pixels, DWORD byteCount, DWORD width, DWORD height, BOOL alpha);

// Width and height of a BMP file: FALSE unless it has at least 55 bytes and starts with "BM".
BOOL ReadBmpSize(const BYTE* data, DWORD length, DWORD* width, DWORD* height);
// Writes the pixels of a BMP file into an image already allocated with its size. FALSE for a bit count other than
// 1, 4, 8, 16, 24 or 32, and for a file whose palette, rows, run-length codes or palette indices are not all
// there.
BOOL DecodeBmp(CImagePixels& image, const BYTE* data, DWORD length);

// base multiplied by itself until it is base to the exponent; exponents 0 and 1 give base.
DWORD IntPow(DWORD base, DWORD exponent);
// Six-sector conversion of hue 0..6, saturation and value 0..1 to 0xRRGGBB; a hue outside [0, 7) is black.
DWORD HsvToRgb(double hue, double saturation, double value);
// Components 0..1 to 0xRRGGBB: times 255, truncated, limited to 0..255.
DWORD RgbFromUnit(double red, double green, double blue);
// The gradient: hue across, full saturation at the top fading to white at the bottom.
BOOL RenderGradient(CImagePixels& image, DWORD width, DWORD height);
