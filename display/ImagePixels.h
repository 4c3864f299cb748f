// Decoders of the desk's image uploads: raw RGB/RGBA pixels, the BMP subset (plain, RLE4, RLE8, magenta
// transparency) and the generated gradient. They write whole rows straight into the memory the image is drawn
// from: on Windows the bits of the image's DIB sections, in tests plain memory.
#pragma once

#include "framework/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Largest width or height of an uploaded image (and of a gradient reference).
constexpr DWORD REMOTE_IMAGE_MAX_SIDE = 4096;

BOOL IsImageSizeAllowed(DWORD width, DWORD height);

// Where a decoder writes an image of width x height pixels, the top row first, each row found by pointer and
// stride (in bytes; negative for rows stored bottom-up). Colour rows hold width pixels 0x00RRGGBB, that is B, G,
// R, 0 in memory (a 32-bit DIB's layout), black where the image is transparent. Mask rows, only for a transparent
// image, hold one bit a pixel, the most significant bit first, 1 where transparent (a 1-bit DIB's layout).
// Colour rows are 4-byte aligned.
//
// A decoder writes every pixel of the image, colour and mask, whatever the memory held before; only with cleared
// (the memory is known to be all zero, black and opaque, as a new DIB section's is) the formats that leave pixels
// out (1-bit BMP files, pixels that run-length codes skip) write just the pixels they have.
struct CImageRows {
    DWORD width = 0, height = 0;
    BOOL transparent = FALSE; // the image has mask rows
    BYTE* colour = nullptr;   // both NULL for an image without pixels (a side of 0)
    BYTE* mask = nullptr;
    ptrdiff_t colourStride = 0, maskStride = 0;
    BOOL cleared = FALSE;

    DWORD* ColourRow(DWORD y) const { return (DWORD*)(colour + (ptrdiff_t)y * colourStride); }
    BYTE* MaskRow(DWORD y) const { return mask + (ptrdiff_t)y * maskStride; }
    BOOL HasPixels() const { return width != 0 && height != 0; }
};

// Which pixels the mask rows of a transparent image hide; an image without mask rows or pixels hides none.
enum MaskCoverage { MASK_HIDES_NONE, MASK_HIDES_ALL, MASK_HIDES_SOME };
MaskCoverage ReadMaskCoverage(const CImageRows& image);

// Raw pixels: width x height pixels of R, G, B (and A with alpha), top row first, no padding. FALSE when the
// byte count is smaller than the pixels need or the size is over the cap; check with IsRawBodyComplete before
// making the destination. With alpha only A = 255 is opaque; the destination is transparent exactly when alpha.
BOOL IsRawBodyComplete(DWORD byteCount, DWORD width, DWORD height, BOOL alpha);
BOOL DecodeRawPixels(const CImageRows& image, const BYTE* pixels, DWORD byteCount, BOOL alpha);

// Width and height of a BMP file: FALSE unless it has at least 55 bytes and starts with "BM".
BOOL ReadBmpSize(const BYTE* data, DWORD length, DWORD* width, DWORD* height);
// What can be checked before the destination is made, at a cost that does not grow with the image: the headers,
// a bit count of 1, 4, 8, 16, 24 or 32, the size cap, the palette, and for plain rows that every row is there.
BOOL IsBmpComplete(const BYTE* data, DWORD length);
// Writes the pixels of a BMP file into a destination of its size; a transparent destination takes exactly R 255, G 0, B
// 255 as transparent. FALSE for everything IsBmpComplete refuses, a destination of another size, a palette index past
// the palette, and run-length codes that end before the end-of-bitmap code; the destination then holds part of the
// image.
BOOL DecodeBmp(const CImageRows& image, const BYTE* data, DWORD length);

// base multiplied by itself until it is base to the exponent; exponents 0 and 1 give base.
DWORD IntPow(DWORD base, DWORD exponent);
// Six-sector conversion of hue 0..6, saturation and value 0..1 to 0xRRGGBB; a hue outside [0, 7) is black.
DWORD HsvToRgb(double hue, double saturation, double value);
// Components 0..1 to 0xRRGGBB: times 255, truncated, limited to 0..255.
DWORD RgbFromUnit(double red, double green, double blue);
// The gradient into an opaque destination: hue across, full saturation at the top fading to white at the bottom.
BOOL RenderGradient(const CImageRows& image);
