#include "display/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__BYTE_ORDER__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel rows are laid out for a little-endian host");
#endif

namespace {
WORD U16(const BYTE* p) {
    return (WORD)(p[0] | (p[1] << 8));
}
DWORD U32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
// Four bytes in one load; the inner loops' way of reading a pixel.
inline DWORD Load32(const BYTE* p) {
    DWORD v;
    memcpy(&v, p, sizeof v);
    return v;
}
// R, G, B (and whatever follows) in memory to 0x00RRGGBB.
inline DWORD FromRgb(DWORD v) {
#if defined(__GNUC__)
    return __builtin_bswap32(v) >> 8; // one instruction where a byte swap has one
#else
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
#endif
}

const DWORD MAGENTA = 0xFF00FF;
const DWORD BMP_HEADERS = 54;
// A palette table entry for an index past the palette: any bit above the colour's 24.
const DWORD BAD_INDEX = 0xFF000000;

void SetMaskBit(BYTE* mask, DWORD x, bool transparent) {
    const BYTE bit = (BYTE)(0x80 >> (x % 8));
    mask[x / 8] = transparent ? (BYTE)(mask[x / 8] | bit) : (BYTE)(mask[x / 8] & ~bit);
}

// One pixel at a time; branch-free, since transparent pixels come in patterns a branch predictor cannot follow.
inline unsigned TakeMagenta(DWORD& colour) {
    const unsigned magenta = colour == MAGENTA;
    colour &= magenta - 1;
    return magenta;
}
inline unsigned TakeRgba(const BYTE* p, DWORD& colour) {
    const DWORD v = Load32(p);
    const unsigned transparent = (v >> 24) != 255;
    colour = FromRgb(v) & (transparent - 1);
    return transparent;
}

// Blocks of pixels for the inner loops: four 3-byte pixels (reading 16 bytes) into colours, and eight pixels into
// colours and one mask byte, the first pixel in the top bit.
#if defined(__SSE2__)
// SSE2, which every x86-64 processor has: four pixels a register.
inline __m128i Lanes(DWORD v) {
    return _mm_set1_epi32((int)v);
}
// Four 3-byte pixels spread into the low three bytes of four lanes.
inline __m128i Spread3(const BYTE* p) {
    const __m128i v = _mm_loadu_si128((const __m128i*)p);
    const __m128i low = _mm_setr_epi32(0xFFFFFF, 0, 0, 0);
    __m128i lanes = _mm_and_si128(v, low);
    lanes = _mm_or_si128(lanes, _mm_and_si128(_mm_slli_si128(v, 1), _mm_slli_si128(low, 4)));
    lanes = _mm_or_si128(lanes, _mm_and_si128(_mm_slli_si128(v, 2), _mm_slli_si128(low, 8)));
    return _mm_or_si128(lanes, _mm_and_si128(_mm_slli_si128(v, 3), _mm_slli_si128(low, 12)));
}
// R, G, B, x lanes to 0x00RRGGBB: the lanes' halves swapped (B, x, R, G), green put back between.
inline __m128i SwapRedBlue(__m128i v) {
    const __m128i halves =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_and_si128(halves, Lanes(0xFF00FF)), _mm_and_si128(v, Lanes(0xFF00)));
}
// Lanes all ones where transparent, pixels 0-3 and 4-7, to a mask byte; the lanes reversed so that movemask
// puts the first pixel highest.
inline unsigned MaskByte(__m128i first, __m128i second) {
    const int a = _mm_movemask_ps(_mm_castsi128_ps(_mm_shuffle_epi32(first, _MM_SHUFFLE(0, 1, 2, 3))));
    const int b = _mm_movemask_ps(_mm_castsi128_ps(_mm_shuffle_epi32(second, _MM_SHUFFLE(0, 1, 2, 3))));
    return (unsigned)(a << 4 | b);
}
inline void Bgr4(const BYTE* p, DWORD* colour) {
    _mm_storeu_si128((__m128i*)colour, Spread3(p));
}
inline void Rgb4(const BYTE* p, DWORD* colour) {
    _mm_storeu_si128((__m128i*)colour, SwapRedBlue(Spread3(p)));
}
inline unsigned TakeMagenta8(DWORD* colour) {
    const __m128i a = _mm_loadu_si128((const __m128i*)colour), b = _mm_loadu_si128((const __m128i*)(colour + 4));
    const __m128i ta = _mm_cmpeq_epi32(a, Lanes(MAGENTA)), tb = _mm_cmpeq_epi32(b, Lanes(MAGENTA));
    _mm_storeu_si128((__m128i*)colour, _mm_andnot_si128(ta, a));
    _mm_storeu_si128((__m128i*)(colour + 4), _mm_andnot_si128(tb, b));
    return MaskByte(ta, tb);
}
inline unsigned TakeMagentaBgr8(const BYTE* p, DWORD* colour) {
    const __m128i a = Spread3(p), b = Spread3(p + 12);
    const __m128i ta = _mm_cmpeq_epi32(a, Lanes(MAGENTA)), tb = _mm_cmpeq_epi32(b, Lanes(MAGENTA));
    _mm_storeu_si128((__m128i*)colour, _mm_andnot_si128(ta, a));
    _mm_storeu_si128((__m128i*)(colour + 4), _mm_andnot_si128(tb, b));
    return MaskByte(ta, tb);
}
inline unsigned TakeRgba8(const BYTE* p, DWORD* colour) {
    const __m128i a = _mm_loadu_si128((const __m128i*)p), b = _mm_loadu_si128((const __m128i*)(p + 16));
    const __m128i oa = _mm_cmpeq_epi32(_mm_srli_epi32(a, 24), Lanes(255));
    const __m128i ob = _mm_cmpeq_epi32(_mm_srli_epi32(b, 24), Lanes(255));
    _mm_storeu_si128((__m128i*)colour, _mm_and_si128(SwapRedBlue(a), oa));
    _mm_storeu_si128((__m128i*)(colour + 4), _mm_and_si128(SwapRedBlue(b), ob));
    return ~MaskByte(oa, ob) & 0xFF;
}
#else
inline void Bgr4(const BYTE* p, DWORD* colour) {
    for (int i = 0; i < 4; ++i) {
        colour[i] = Load32(p + 3 * i) & 0xFFFFFF;
    }
}
inline void Rgb4(const BYTE* p, DWORD* colour) {
    for (int i = 0; i < 4; ++i) {
        colour[i] = FromRgb(Load32(p + 3 * i));
    }
}
inline unsigned TakeMagenta8(DWORD* colour) {
    unsigned bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits = bits << 1 | TakeMagenta(colour[i]);
    }
    return bits;
}
inline unsigned TakeMagentaBgr8(const BYTE* p, DWORD* colour) {
    Bgr4(p, colour);
    Bgr4(p + 12, colour + 4);
    return TakeMagenta8(colour);
}
inline unsigned TakeRgba8(const BYTE* p, DWORD* colour) {
    unsigned bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits = bits << 1 | TakeRgba(p + 4 * i, colour[i]);
    }
    return bits;
}
#endif

// Pixels [from, to) of a row that are exactly magenta become black and transparent, the others opaque; whole mask
// bytes where the span covers them.
void MaskMagenta(DWORD* colour, BYTE* mask, DWORD from, DWORD to) {
    DWORD x = from;
    for (; x < to && x % 8 != 0; ++x) {
        SetMaskBit(mask, x, TakeMagenta(colour[x]));
    }
    for (; to - x >= 8; x += 8) {
        mask[x / 8] = (BYTE)TakeMagenta8(colour + x);
    }
    for (; x < to; ++x) {
        SetMaskBit(mask, x, TakeMagenta(colour[x]));
    }
}

// Rows of 3-byte pixels: blocks of four while 16 bytes can be read, the rest one at a time, the last pixel
// byte by byte (a 4-byte load would read past it, perhaps past the data).
void ConvertBgrRow(const BYTE* p, DWORD width, DWORD* colour) {
    DWORD x = 0;
    for (; x + 6 <= width; x += 4) {
        Bgr4(p + 3 * x, colour + x);
    }
    for (; x + 1 < width; ++x) {
        colour[x] = Load32(p + 3 * x) & 0xFFFFFF;
    }
    if (x < width) {
        colour[x] = (DWORD)p[3 * x + 2] << 16 | (DWORD)p[3 * x + 1] << 8 | p[3 * x];
    }
}
void ConvertRgbRow(const BYTE* p, DWORD width, DWORD* colour) {
    DWORD x = 0;
    for (; x + 6 <= width; x += 4) {
        Rgb4(p + 3 * x, colour + x);
    }
    for (; x + 1 < width; ++x) {
        colour[x] = FromRgb(Load32(p + 3 * x));
    }
    if (x < width) {
        colour[x] = (DWORD)p[3 * x] << 16 | (DWORD)p[3 * x + 1] << 8 | p[3 * x + 2];
    }
}

// 24-bit rows of a transparent file in one pass: blocks of eight while 28 bytes can be read.
void ConvertBgrRowMasked(const BYTE* p, DWORD width, DWORD* colour, BYTE* mask) {
    DWORD x = 0;
    for (; x + 10 <= width; x += 8) {
        mask[x / 8] = (BYTE)TakeMagentaBgr8(p + 3 * x, colour + x);
    }
    ConvertBgrRow(p + 3 * x, width - x, colour + x);
    MaskMagenta(colour, mask, x, width);
}

// R, G, B, A: A = 255 opaque, anything else black and transparent.
void ConvertRgbaRow(const BYTE* p, DWORD width, DWORD* colour, BYTE* mask) {
    DWORD x = 0;
    for (; width - x >= 8; x += 8) {
        mask[x / 8] = (BYTE)TakeRgba8(p + 4 * x, colour + x);
    }
    for (; x < width; ++x) {
        SetMaskBit(mask, x, TakeRgba(p + 4 * x, colour[x]));
    }
}

void ClearImage(const CImageRows& image) {
    for (DWORD y = 0; y < image.height; ++y) {
        memset(image.ColourRow(y), 0, (size_t)image.width * 4);
        if (image.transparent) {
            memset(image.MaskRow(y), 0, ((size_t)image.width + 7) / 8);
        }
    }
}

// What the headers of a BMP file say, checked against the cap and the bytes that are there.
struct BmpLayout {
    DWORD width = 0, height = 0, bits = 0;
    BOOL rle = FALSE;
    DWORD paletteSize = 0;
    uint64_t pixelStart = 0, paddedRow = 0;
};

BOOL ReadBmpLayout(const BYTE* data, DWORD length, BmpLayout& bmp) {
    if (!ReadBmpSize(data, length, &bmp.width, &bmp.height) || !IsImageSizeAllowed(bmp.width, bmp.height)) {
        return FALSE;
    }
    bmp.bits = U16(data + 28);
    uint64_t rowLength = 0;
    switch (bmp.bits) {
    case 1:
        return TRUE; // accepted with its size; its pixels are not decoded
    case 4:
    case 8: {
        const DWORD coloursUsed = U32(data + 46);
        bmp.paletteSize = coloursUsed ? coloursUsed : IntPow(2, bmp.bits);
        bmp.pixelStart = BMP_HEADERS + 4 * (uint64_t)bmp.paletteSize;
        if (bmp.pixelStart > length) {
            return FALSE;
        }
        bmp.rle = U32(data + 30) != 0;
        rowLength = bmp.bits == 4 ? ((uint64_t)bmp.width + 1) / 2 : bmp.width;
        break;
    }
    case 16:
    case 24:
    case 32:
        bmp.pixelStart = BMP_HEADERS;
        rowLength = (uint64_t)bmp.width * (bmp.bits / 8); // compression is ignored
        break;
    default:
        return FALSE;
    }
    bmp.paddedRow = (rowLength + 3) / 4 * 4;
    return bmp.rle || bmp.paddedRow * bmp.height <= length - bmp.pixelStart;
}

// Palette index to colour, BAD_INDEX past the palette (the palette lies inside the file: ReadBmpLayout).
void ReadPalette(const BYTE* data, DWORD paletteSize, DWORD table[256]) {
    for (DWORD i = 0; i < 256; ++i) {
        table[i] = BAD_INDEX;
        if (i < paletteSize) {
            const BYTE* entry = data + BMP_HEADERS + 4 * i; // B, G, R, reserved
            table[i] = (DWORD)entry[2] << 16 | (DWORD)entry[1] << 8 | entry[0];
        }
    }
}

// One stored row into a colour row; FALSE for a palette index past the palette.
BOOL ConvertBmpRow(DWORD bits, const BYTE* row, DWORD width, const DWORD* table, DWORD* colour) {
    DWORD bad = 0;
    switch (bits) {
    case 4: {
        DWORD x = 0;
        for (; x + 2 <= width; x += 2) {
            const BYTE pair = row[x / 2];
            colour[x] = table[pair >> 4];
            colour[x + 1] = table[pair & 0x0F];
            bad |= colour[x] | colour[x + 1];
        }
        if (x < width) {
            colour[x] = table[row[x / 2] >> 4];
            bad |= colour[x];
        }
        break;
    }
    case 8:
        for (DWORD x = 0; x < width; ++x) {
            colour[x] = table[row[x]];
            bad |= colour[x];
        }
        break;
    case 16:
        for (DWORD x = 0; x < width; ++x) {
            const DWORD v = U16(row + 2 * x);
            colour[x] = ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
        }
        break;
    case 24: // B, G, R: the colour's own byte order
        ConvertBgrRow(row, width, colour);
        break;
    default:
        for (DWORD x = 0; x < width; ++x) {
            colour[x] = Load32(row + 4 * x) & 0xFFFFFF;
        }
        break;
    }
    return (bad & BAD_INDEX) == 0;
}

BOOL DecodePlainBmp(const CImageRows& image, const BmpLayout& bmp, const BYTE* data, const DWORD* table) {
    for (DWORD y = 0; y < bmp.height && bmp.width; ++y) {
        const BYTE* row = data + bmp.pixelStart + (uint64_t)(bmp.height - 1 - y) * bmp.paddedRow;
        DWORD* colour = image.ColourRow(y);
        if (bmp.bits == 24 && image.transparent) {
            ConvertBgrRowMasked(row, bmp.width, colour, image.MaskRow(y));
            continue;
        }
        if (!ConvertBmpRow(bmp.bits, row, bmp.width, table, colour)) {
            return FALSE;
        }
        if (image.transparent) {
            MaskMagenta(colour, image.MaskRow(y), 0, bmp.width);
        }
    }
    return TRUE;
}

// Run-length codes from the bottom row up. Every code and the bytes of its run must lie inside the data; the
// cursor may leave the image, where nothing is written and no palette index is looked at. It only moves right
// along a row and up from row to row, so every pixel is written at most once.
BOOL DecodeRleBmp(const CImageRows& image, const BmpLayout& bmp, const BYTE* data, DWORD length, const DWORD* table) {
    if (!image.cleared && image.HasPixels()) {
        ClearImage(image); // skipped pixels stay black and opaque
    }
    const int64_t width = bmp.width, height = bmp.height;
    uint64_t pos = bmp.pixelStart;
    int64_t x = 0, y = height - 1;
    for (;;) {
        if (pos >= length || length - pos < 2) {
            return FALSE; // the data ends before the end-of-bitmap code
        }
        const BYTE count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run: one index, or two nibbles taking turns from the high one. Only the part inside the
            // image is written.
            const int64_t n = y >= 0 && x < width ? std::min<int64_t>(count, width - x) : 0;
            if (n > 0) {
                const DWORD first = table[bmp.bits == 8 ? value : value >> 4];
                const DWORD second = bmp.bits == 8 ? first : table[value & 0x0F];
                if (((first | (n > 1 ? second : 0)) & BAD_INDEX) != 0) {
                    return FALSE;
                }
                DWORD* colour = image.ColourRow((DWORD)y) + x;
                for (int64_t i = 0; i < n; ++i) {
                    colour[i] = i % 2 ? second : first;
                }
                if (image.transparent) {
                    MaskMagenta(image.ColourRow((DWORD)y), image.MaskRow((DWORD)y), (DWORD)x, (DWORD)(x + n));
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
            const uint64_t bytes = bmp.bits == 8 ? value : (value + 1u) / 2;
            if (length - pos < bytes) {
                return FALSE;
            }
            const int64_t n = y >= 0 && x < width ? std::min<int64_t>(value, width - x) : 0;
            if (n > 0) {
                const BYTE* run = data + pos;
                DWORD* colour = image.ColourRow((DWORD)y) + x;
                DWORD bad = 0;
                for (int64_t i = 0; i < n; ++i) {
                    const DWORD index = bmp.bits == 8 ? run[i] : i % 2 ? run[i / 2] & 0x0F : run[i / 2] >> 4;
                    colour[i] = table[index];
                    bad |= colour[i];
                }
                if (bad & BAD_INDEX) {
                    return FALSE;
                }
                if (image.transparent) {
                    MaskMagenta(image.ColourRow((DWORD)y), image.MaskRow((DWORD)y), (DWORD)x, (DWORD)(x + n));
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

BOOL IsRawBodyComplete(DWORD byteCount, DWORD width, DWORD height, BOOL alpha) {
    return IsImageSizeAllowed(width, height) && (uint64_t)width * height * (alpha ? 4 : 3) <= byteCount;
}

MaskCoverage ReadMaskCoverage(const CImageRows& image) {
    if (!image.transparent || !image.mask || !image.HasPixels()) {
        return MASK_HIDES_NONE;
    }
    const DWORD whole = image.width / 8, rest = image.width % 8;
    const BYTE restBits = (BYTE)(0xFF00u >> rest); // the row's last pixels, most significant bit first
    bool hides = false, shows = false;
    auto note = [&](BYTE bits, BYTE all) {
        hides = hides || bits != 0;
        shows = shows || bits != all;
    };
    for (DWORD y = 0; y < image.height && !(hides && shows); ++y) {
        const BYTE* row = image.MaskRow(y);
        for (DWORD i = 0; i < whole && !(hides && shows); ++i) {
            note(row[i], 0xFF);
        }
        if (rest) {
            note(row[whole] & restBits, restBits); // the padding bits behind the row are no pixels
        }
    }
    return !hides ? MASK_HIDES_NONE : !shows ? MASK_HIDES_ALL : MASK_HIDES_SOME;
}

BOOL DecodeRawPixels(const CImageRows& image, const BYTE* pixels, DWORD byteCount, BOOL alpha) {
    if (!IsRawBodyComplete(byteCount, image.width, image.height, alpha) || (!pixels && byteCount) ||
        !alpha != !image.transparent) {
        return FALSE;
    }
    const size_t rowBytes = (size_t)image.width * (alpha ? 4 : 3);
    for (DWORD y = 0; y < image.height && image.width; ++y) {
        const BYTE* row = pixels + y * rowBytes;
        if (alpha) {
            ConvertRgbaRow(row, image.width, image.ColourRow(y), image.MaskRow(y));
        } else {
            ConvertRgbRow(row, image.width, image.ColourRow(y));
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

BOOL IsBmpComplete(const BYTE* data, DWORD length) {
    BmpLayout bmp;
    return ReadBmpLayout(data, length, bmp);
}

BOOL DecodeBmp(const CImageRows& image, const BYTE* data, DWORD length) {
    BmpLayout bmp;
    if (!ReadBmpLayout(data, length, bmp) || bmp.width != image.width || bmp.height != image.height) {
        return FALSE;
    }
    if (bmp.bits == 1) {
        if (!image.cleared && image.HasPixels()) {
            ClearImage(image);
        }
        return TRUE;
    }
    DWORD table[256];
    if (bmp.bits <= 8) {
        ReadPalette(data, bmp.paletteSize, table);
    }
    return bmp.rle ? DecodeRleBmp(image, bmp, data, length, table) : DecodePlainBmp(image, bmp, data, table);
}

DWORD IntPow(DWORD base, DWORD exponent) {
    DWORD result = base;
    for (DWORD i = 1; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

namespace {
// A unit component as 8 bits: times 255, truncated toward zero, limited to 0..255.
DWORD Unit8(double unit) {
    const double v = unit * 255.0;
    if (!(v > 0.0)) {
        return 0; // negative or not a number
    }
    return v >= 255.0 ? 255 : (DWORD)v;
}

// The six-sector conversion's order of its components by sector, as 0xRRGGBB of the 8-bit value v, p and q; black
// for any other sector.
DWORD SectorColour(int sector, DWORD v, DWORD p, DWORD q) {
    switch (sector) {
    case 0:
    case 6:
        return (v << 16) | (q << 8) | p;
    case 1:
        return (q << 16) | (v << 8) | p;
    case 2:
        return (p << 16) | (v << 8) | q;
    case 3:
        return (p << 16) | (q << 8) | v;
    case 4:
        return (q << 16) | (p << 8) | v;
    case 5:
        return (v << 16) | (p << 8) | q;
    default:
        return 0;
    }
}
} // namespace

DWORD RgbFromUnit(double red, double green, double blue) {
    return (Unit8(red) << 16) | (Unit8(green) << 8) | Unit8(blue);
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
    return SectorColour(sector, Unit8(value), Unit8(p), Unit8(q));
}

BOOL RenderGradient(const CImageRows& image) {
    if (!IsImageSizeAllowed(image.width, image.height)) {
        return FALSE;
    }
    // HsvToRgb(hue, saturation, 1) at every pixel, with what depends on the column alone worked out once per column:
    // the sector and its fraction f. With a value of 1 the sector's full component is 255, p = 1 - saturation is the
    // same along a row, and only q = 1 - f * saturation changes from pixel to pixel. The arithmetic is HsvToRgb's
    // (multiplying by a value of 1 changes no bit), so the colours are exactly its own.
    struct Column {
        int sector;
        double f;
    };
    std::vector<Column> columns(image.width);
    for (DWORD x = 0; x < image.width; ++x) {
        // A side of 1 would divide by zero: it gets the first hue, or full saturation.
        const double hue = image.width > 1 ? 6.0 * x / (image.width - 1) : 0.0;
        const int sector = (int)std::floor(hue);
        const double f = hue - sector;
        columns[x] = Column{sector, sector % 2 == 0 ? 1.0 - f : f};
    }
    for (DWORD y = 0; y < image.height && image.width; ++y) {
        const double saturation = image.height > 1 ? 1.0 - (double)y / (image.height - 1) : 1.0;
        const DWORD p = Unit8(1.0 - saturation);
        DWORD* colour = image.ColourRow(y);
        for (DWORD x = 0; x < image.width; ++x) {
            const DWORD q = Unit8(1.0 - columns[x].f * saturation);
            colour[x] = SectorColour(columns[x].sector, 255, p, q);
        }
        if (image.transparent) {
            memset(image.MaskRow(y), 0, ((size_t)image.width + 7) / 8);
        }
    }
    return TRUE;
}
