#include "display/ImagePixels.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {
WORD U16(const BYTE* p) {
    return (WORD)(p[0] | (p[1] << 8));
}
DWORD U32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

const BYTE MAGENTA_R = 255, MAGENTA_G = 0, MAGENTA_B = 255;
const DWORD BMP_HEADERS = 54;

// Writes the pixels of one BMP: bounds of the image are the caller's, palette indices are checked here.
class CBmpWriter {
public:
    CBmpWriter(CImagePixels& image, const BYTE* palette, DWORD paletteSize)
        : m_image(image), m_palette(palette), m_paletteSize(paletteSize) {}

    void Rgb(int64_t x, int64_t y, BYTE r, BYTE g, BYTE b) { m_image.PutBmpPixel(x, y, r, g, b); }
    // FALSE for an index past the palette.
    BOOL Index(int64_t x, int64_t y, DWORD index) {
        if (index >= m_paletteSize) {
            return FALSE;
        }
        const BYTE* entry = m_palette + 4 * (size_t)index; // B, G, R, reserved
        m_image.PutBmpPixel(x, y, entry[2], entry[1], entry[0]);
        return TRUE;
    }

private:
    CImagePixels& m_image;
    const BYTE* m_palette;
    DWORD m_paletteSize;
};

BOOL DecodePlainBmp(CImagePixels& image, CBmpWriter& out, const BYTE* data, DWORD length, DWORD bits,
                    uint64_t pixelStart) {
    const uint64_t width = image.GetWidth(), height = image.GetHeight();
    uint64_t rowLength = 0;
    switch (bits) {
    case 4:
        rowLength = (width + 1) / 2;
        break;
    case 8:
        rowLength = width;
        break;
    case 16:
        rowLength = 2 * width;
        break;
    case 24:
        rowLength = 3 * width;
        break;
    default:
        rowLength = 4 * width;
        break;
    }
    const uint64_t padded = (rowLength + 3) / 4 * 4;
    if (pixelStart > length || padded * height > length - pixelStart) {
        return FALSE;
    }
    for (uint64_t y = 0; y < height; ++y) {
        const BYTE* row = data + pixelStart + (height - 1 - y) * padded;
        for (uint64_t x = 0; x < width; ++x) {
            switch (bits) {
            case 4: {
                BYTE pair = row[x / 2];
                if (!out.Index(x, y, x % 2 ? pair & 0x0F : pair >> 4)) {
                    return FALSE;
                }
                break;
            }
            case 8:
                if (!out.Index(x, y, row[x])) {
                    return FALSE;
                }
                break;
            case 16: {
                WORD v = U16(row + 2 * x);
                out.Rgb(x, y, (BYTE)(((v >> 10) & 31) << 3), (BYTE)(((v >> 5) & 31) << 3), (BYTE)((v & 31) << 3));
                break;
            }
            case 24:
                out.Rgb(x, y, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                out.Rgb(x, y, row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            }
        }
    }
    return TRUE;
}

// Run-length codes from the bottom row up. Every code and the bytes of its run must lie inside the data; the
// cursor may wander off the image, where nothing is written.
BOOL DecodeRleBmp(CImagePixels& image, CBmpWriter& out, const BYTE* data, DWORD length, DWORD bits,
                  uint64_t pixelStart) {
    const int64_t width = image.GetWidth();
    const int64_t height = image.GetHeight();
    uint64_t pos = pixelStart;
    int64_t x = 0, y = height - 1;
    for (;;) {
        if (pos >= length || length - pos < 2) {
            return FALSE; // the data ends before the end-of-bitmap code
        }
        const BYTE count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // Only the part of the run that lies inside the image is written.
            if (y >= 0 && y < height) {
                int64_t from = x < 0 ? -x : 0, to = width - x < count ? width - x : count;
                for (int64_t i = from; i < to; ++i) {
                    DWORD index = bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F);
                    if (!out.Index(x + i, y, index)) {
                        return FALSE;
                    }
                }
            }
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            --y;
            break;
        case 1: // end of bitmap
            return TRUE;
        case 2: // delta
            if (length - pos < 2) {
                return FALSE;
            }
            x += data[pos];
            y -= data[pos + 1];
            pos += 2;
            break;
        default: { // absolute run of value pixels, its bytes padded to an even count
            const uint64_t bytes = bits == 8 ? value : (value + 1u) / 2;
            if (length - pos < bytes) {
                return FALSE;
            }
            for (int64_t i = 0; i < value; ++i) {
                if (y < 0 || y >= height || x + i < 0 || x + i >= width) {
                    continue;
                }
                const BYTE b = data[pos + (bits == 8 ? i : i / 2)];
                DWORD index = bits == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 0x0F);
                if (!out.Index(x + i, y, index)) {
                    return FALSE;
                }
            }
            x += value;
            pos += bytes + (bytes & 1);
            break;
        }
        }
    }
}
} // namespace

BOOL IsImageSizeAllowed(DWORD width, DWORD height) {
    return width <= REMOTE_IMAGE_MAX_SIDE && height <= REMOTE_IMAGE_MAX_SIDE;
}

BOOL CImagePixels::Allocate(DWORD width, DWORD height, BOOL transparent) {
    m_width = m_height = m_maskStride = 0;
    m_transparent = FALSE;
    if (!IsImageSizeAllowed(width, height)) {
        return FALSE;
    }
    // Buffers that are large enough are reused: fresh memory costs more to touch than to clear.
    const size_t pixels = (size_t)width * height;
    if (pixels > m_colourCapacity || !m_colour) {
        m_colour.reset(new (std::nothrow) DWORD[pixels ? pixels : 1]);
        m_colourCapacity = m_colour ? pixels : 0;
        if (!m_colour) {
            return FALSE;
        }
    }
    memset(m_colour.get(), 0, pixels * sizeof(DWORD));
    if (transparent) {
        const DWORD stride = (width + 31) / 32 * 4;
        const size_t bytes = (size_t)stride * height;
        if (bytes > m_maskCapacity || !m_mask) {
            m_mask.reset(new (std::nothrow) BYTE[bytes ? bytes : 1]);
            m_maskCapacity = m_mask ? bytes : 0;
            if (!m_mask) {
                return FALSE;
            }
        }
        memset(m_mask.get(), 0, bytes);
        m_maskStride = stride;
    }
    m_width = width;
    m_height = height;
    m_transparent = transparent;
    return TRUE;
}

void CImagePixels::Release() {
    m_colour.reset();
    m_mask.reset();
    m_colourCapacity = m_maskCapacity = 0;
    m_width = m_height = m_maskStride = 0;
    m_transparent = FALSE;
}

void CImagePixels::SetPixel(int64_t x, int64_t y, BYTE red, BYTE green, BYTE blue, BYTE alpha) {
    if (x < 0 || y < 0 || x >= (int64_t)m_width || y >= (int64_t)m_height) {
        return;
    }
    const BOOL opaque = alpha == 255;
    m_colour[(size_t)y * m_width + (size_t)x] = opaque ? ((DWORD)red << 16) | ((DWORD)green << 8) | blue : 0;
    if (m_transparent) {
        BYTE& bits = m_mask[(size_t)y * m_maskStride + (size_t)x / 8];
        const BYTE bit = (BYTE)(0x80 >> (x % 8));
        bits = opaque ? (BYTE)(bits & ~bit) : (BYTE)(bits | bit);
    }
}

void CImagePixels::PutBmpPixel(int64_t x, int64_t y, BYTE red, BYTE green, BYTE blue) {
    const BOOL magenta = red == MAGENTA_R && green == MAGENTA_G && blue == MAGENTA_B;
    SetPixel(x, y, red, green, blue, m_transparent && magenta ? 0 : 255);
}

BOOL DecodeRawPixels(CImagePixels& image, const BYTE* pixels, DWORD byteCount, DWORD width, DWORD height, BOOL alpha) {
    const uint64_t bytesPerPixel = alpha ? 4 : 3;
    if (!IsImageSizeAllowed(width, height) || (uint64_t)width * height * bytesPerPixel > byteCount ||
        (!pixels && byteCount)) {
        return FALSE;
    }
    if (!image.Allocate(width, height, alpha)) {
        return FALSE;
    }
    // Straight into the rows: this is the bulk of a large upload.
    const BYTE* p = pixels;
    for (DWORD y = 0; y < height; ++y) {
        DWORD* colour = image.ColourRow(y);
        if (!alpha) {
            for (DWORD x = 0; x < width; ++x, p += 3) {
                colour[x] = ((DWORD)p[0] << 16) | ((DWORD)p[1] << 8) | p[2];
            }
            continue;
        }
        for (DWORD x = 0; x < width; ++x, p += 4) {
            image.SetPixel(x, y, p[0], p[1], p[2], p[3]);
        }
    }
    return TRUE;
}

BOOL ReadBmpSize(const BYTE* data, DWORD length, DWORD* width, DWORD* height) {
    if (!data || length < 55 || data[0] != 'B' || data[1] != 'M') {
        return FALSE;
    }
    *width = U32(data + 18);
    *height = U32(data + 22);
    return TRUE;
}

BOOL DecodeBmp(CImagePixels& image, const BYTE* data, DWORD length) {
    if (!data || length < 55 || data[0] != 'B' || data[1] != 'M') {
        return FALSE;
    }
    const DWORD bits = U16(data + 28);
    const DWORD compression = U32(data + 30);
    switch (bits) {
    case 1:
        return TRUE; // accepted with its size; its pixels are not decoded
    case 4:
    case 8: {
        const DWORD coloursUsed = U32(data + 46);
        const DWORD paletteSize = coloursUsed ? coloursUsed : IntPow(2, bits);
        const uint64_t pixelStart = BMP_HEADERS + 4 * (uint64_t)paletteSize;
        if (pixelStart > length) {
            return FALSE;
        }
        CBmpWriter out(image, data + BMP_HEADERS, paletteSize);
        return compression == 0 ? DecodePlainBmp(image, out, data, length, bits, pixelStart)
                                : DecodeRleBmp(image, out, data, length, bits, pixelStart);
    }
    case 16:
    case 24:
    case 32: {
        CBmpWriter out(image, nullptr, 0);
        return DecodePlainBmp(image, out, data, length, bits, BMP_HEADERS);
    }
    default:
        return FALSE;
    }
}

DWORD IntPow(DWORD base, DWORD exponent) {
    DWORD result = base;
    for (DWORD i = 1; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

DWORD RgbFromUnit(double red, double green, double blue) {
    auto component = [](double unit) -> DWORD {
        double v = unit * 255.0;
        if (!(v > 0.0)) {
            return 0; // negative or not a number
        }
        return v >= 255.0 ? 255 : (DWORD)v;
    };
    return (component(red) << 16) | (component(green) << 8) | component(blue);
}

DWORD HsvToRgb(double hue, double saturation, double value) {
    if (!(hue >= 0.0 && hue < 7.0)) {
        return 0;
    }
    const int sector = (int)std::floor(hue);
    double f = hue - sector;
    if (sector % 2 == 0) {
        f = 1.0 - f;
    }
    const double p = (1.0 - saturation) * value;
    const double q = (1.0 - f * saturation) * value;
    switch (sector) {
    case 0:
    case 6:
        return RgbFromUnit(value, q, p);
    case 1:
        return RgbFromUnit(q, value, p);
    case 2:
        return RgbFromUnit(p, value, q);
    case 3:
        return RgbFromUnit(p, q, value);
    case 4:
        return RgbFromUnit(q, p, value);
    default:
        return RgbFromUnit(value, p, q);
    }
}

BOOL RenderGradient(CImagePixels& image, DWORD width, DWORD height) {
    if (!image.Allocate(width, height, FALSE)) {
        return FALSE;
    }
    for (DWORD y = 0; y < height; ++y) {
        // A side of 1 would divide by zero: it gets the first hue, or full saturation.
        const double saturation = height > 1 ? 1.0 - (double)y / (height - 1) : 1.0;
        for (DWORD x = 0; x < width; ++x) {
            const double hue = width > 1 ? 6.0 * x / (width - 1) : 0.0;
            const DWORD rgb = HsvToRgb(hue, saturation, 1.0);
            image.SetPixel(x, y, (BYTE)(rgb >> 16), (BYTE)(rgb >> 8), (BYTE)rgb, 255);
        }
    }
    return TRUE;
}
