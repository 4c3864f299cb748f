/*
 * Tests the decoders that fill an ImageBuffer: raw RGB and RGBA bodies, BMP files at every
 * supported depth and in RLE, the HSV gradient renderer and the mask coverage reader. LoadBmp and
 * LoadRaw follow the upload order: check the size and completeness, allocate a black buffer of
 * that size, then decode into its Rows(). BmpFile turns fields into file bytes, and StoreRows lays
 * out the pixel rows. The value functions give each pixel a known value, so every decoded colour
 * can be compared with a value computed the same way.
 */
#include "display/ImagePixels.h"
#include "support/BmpFile.h"
#include "support/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
const DWORD MAGENTA = 0xFF00FF;

// ok stays FALSE and image stays null when the header checks fail; a failed decode still leaves
// image allocated, so tests read the image only after checking ok.
struct Decoded {
    BOOL ok = FALSE;
    std::unique_ptr<ImageBuffer> image;
};

// What the image upload does: size and structure from the headers, a black opaque image, then the pixels.
Decoded LoadBmp(const std::vector<BYTE>& file, BOOL transparent = FALSE) {
    Decoded d;
    DWORD w = 0, h = 0;
    // Both checks must pass before anything is allocated, so a file with a bad header or a short
    // body never reaches DecodeBmp.
    if (ReadBmpSize(file.data(), (DWORD)file.size(), &w, &h) && IsBmpComplete(file.data(), (DWORD)file.size())) {
        d.image.reset(new ImageBuffer(w, h, transparent));
        // The decoder's own result becomes ok, so a pixel-level failure such as an index past the
        // palette still fails the load.
        d.ok = DecodeBmp(d.image->Rows(), file.data(), (DWORD)file.size());
    }
    return d;
}

Decoded LoadRaw(const BYTE* pixels, DWORD bytes, DWORD width, DWORD height, BOOL alpha) {
    Decoded d;
    // alpha both picks 3 or 4 bytes a pixel for the length check and makes the buffer transparent,
    // which DecodeRawPixels requires when alpha is set.
    if (IsRawBodyComplete(bytes, width, height, alpha)) {
        d.image.reset(new ImageBuffer(width, height, alpha));
        d.ok = DecodeRawPixels(d.image->Rows(), pixels, bytes, alpha);
    }
    return d;
}

// Stored rows, bottom row first, each padded to 4 bytes; indexed formats use the pixel's index.
std::vector<BYTE> StoreRows(WORD bits, DWORD width, DWORD height, DWORD (*value)(DWORD x, DWORD y)) {
    std::vector<BYTE> out;
    for (DWORD stored = 0; stored < height; ++stored) {
        // Stored row 0 is the bottom image row: with height 3, stored rows 0, 1, 2 hold y = 2, 1,
        // 0.
        const DWORD y = height - 1 - stored;
        std::vector<BYTE> row;
        for (DWORD x = 0; x < width; ++x) {
            const DWORD v = value(x, y);
            switch (bits) {
            case 4:
                // An even x starts a new byte with its index in the high nibble, and an odd x
                // fills the low one. Width 9 gives 5 bytes, the last with an empty low nibble,
                // padded to 8.
                if (x % 2 == 0) {
                    row.push_back((BYTE)(v << 4));
                } else {
                    row.back() |= (BYTE)v;
                }
                break;
            case 8:
                row.push_back((BYTE)v);
                break;
            case 16:
                // Sixteen-bit pixels are stored low byte first.
                row.push_back((BYTE)v);
                row.push_back((BYTE)(v >> 8));
                break;
            default: // 24, 32: B, G, R (and one ignored byte)
                row.push_back((BYTE)v);
                row.push_back((BYTE)(v >> 8));
                row.push_back((BYTE)(v >> 16));
                if (bits == 32) {
                    row.push_back(0xEE);
                }
                break;
            }
        }
        // Example: 24 bits at width 3 is 9 bytes, padded to 12; this is the paddedRow the depth
        // test asserts.
        while (row.size() % 4) {
            row.push_back(0xAB); // padding that must not be read as a pixel
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

DWORD IndexOf(DWORD x, DWORD y) {
    // Stays below 16, so every index fits a 4-bit palette and a 4-bit nibble.
    return (x + 3 * y) % 16;
}
DWORD PaletteColour(DWORD i) {
    // Adding 1 keeps index 0 from being black; for the indices IndexOf gives (0 to 15), each
    // channel stays within its byte (0x010203 to 0x102030).
    return 0x010203 * (i + 1);
}
DWORD RgbOf(DWORD x, DWORD y) {
    // For the widths and heights tested (x < 5, y < 3), red is at most 165, green at most 127 and
    // blue at most 34, so no component spills into the next.
    return (x * 40 + 5) << 16 | (y * 60 + 7) << 8 | (x * 3 + y * 11);
}
DWORD Rgb555Of(DWORD x, DWORD y) {
    // For x < 3 and y < 3, each field stays under 32 and the top bit stays clear, so each value is
    // a plain 5-5-5 colour.
    return (x * 5 + 1) << 10 | (y * 7 + 2) << 5 | (x + y);
}
} // namespace

TEST(RawPixels, ThreeOrFourBytesAPixelTopRowFirst) {
    // Raw bodies are R, G, B in that order, unlike BMP's B, G, R, so bytes 1, 2, 3 read as
    // 0x010203.
    const BYTE rgb[] = {1, 2, 3, 4, 5, 6};
    Decoded d = LoadRaw(rgb, sizeof rgb, 2, 1, FALSE);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->ColourAt(0, 0), 0x010203u);
    EXPECT_EQ(d.image->ColourAt(1, 0), 0x040506u);

    // Alpha: only 255 is opaque; anything else is transparent and black.
    const BYTE rgba[] = {10, 20, 30, 255, 40, 50, 60, 254, 70, 80, 90, 0, 1, 1, 1, 255};
    // The second pixel's alpha of 254 already counts as transparent, and its colour reads as 0.
    d = LoadRaw(rgba, sizeof rgba, 2, 2, TRUE);
    ASSERT_TRUE(d.ok);
    const ImageBuffer& image = *d.image;
    EXPECT_EQ(image.ColourAt(0, 0), 0x0A141Eu);
    EXPECT_FALSE(image.TransparentAt(0, 0));
    EXPECT_EQ(image.ColourAt(1, 0), 0u);
    EXPECT_TRUE(image.TransparentAt(1, 0));
    EXPECT_TRUE(image.TransparentAt(0, 1));
    EXPECT_EQ(image.ColourAt(1, 1), 0x010101u);
    // The destination must be transparent exactly when the pixels have alpha.
    ImageBuffer opaque(2, 2, FALSE);
    // alpha is TRUE but the destination was made opaque, so the decode is refused.
    EXPECT_FALSE(DecodeRawPixels(opaque.Rows(), rgba, sizeof rgba, TRUE));
}

TEST(RawPixels, BodiesShorterThanTheirSizeAndSizesOverTheCapFail) {
    std::vector<BYTE> body(64 * 3);
    struct Case {
        DWORD bytes, width, height;
        BOOL alpha, ok;
    };
    // Each case needs bytes >= width x height x (3 or 4). The 2x1 rows show the boundary, one byte
    // short failing; zero-sized images need no bytes at all.
    const Case cases[] = {
        {6, 2, 1, FALSE, TRUE},
        {5, 2, 1, FALSE, FALSE},
        {8, 2, 1, TRUE, TRUE},
        {7, 2, 1, TRUE, FALSE},
        {0, 0, 0, FALSE, TRUE},
        {0, 0, 100, TRUE, TRUE},
        {192, 0x10000, 0x10000, TRUE, FALSE}, // 2^34 bytes: wraps to 0 in 32 bits
        {192, 0x40000001, 4, FALSE, FALSE},   // 3 x w x h wraps
        {192, 4097, 1, FALSE, FALSE},
        {192, 1, 4097, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadRaw(body.data(), c.bytes, c.width, c.height, c.alpha).ok, c.ok)
            << c.bytes << " bytes, " << c.width << "x" << c.height << (c.alpha ? " rgba" : " rgb");
    }
    // The decoder checks again whatever its caller did.
    ImageBuffer image(2, 1, FALSE);
    // Five bytes is one short of a 2x1 RGB body.
    EXPECT_FALSE(DecodeRawPixels(image.Rows(), body.data(), 5, FALSE));
}

TEST(BmpDecode, EveryDepthWithItsRowPadding) {
    struct Case {
        WORD bits;
        DWORD width;
        DWORD paddedRow;
    };
    // Width and bits give the padded row: 4 bits x 9 is 5 bytes, padded to 8; 16 bits x 3 is 6,
    // padded to 8; 8 bits x 5 is 5, padded to 8.
    const Case cases[] = {{24, 3, 12}, {4, 9, 8}, {16, 3, 8}, {8, 4, 4}, {32, 3, 12}, {4, 8, 4}, {8, 5, 8}};
    for (const Case& c : cases) {
        const DWORD height = 3;
        BmpFile bmp;
        bmp.width = c.width;
        bmp.height = height;
        bmp.bits = c.bits;
        // Indexed depths get a full palette of 2^bits entries, so every IndexOf result is in
        // range.
        if (c.bits <= 8) {
            for (DWORD i = 0; i < (1u << c.bits); ++i) {
                bmp.palette.push_back(PaletteColour(i));
            }
        }
        DWORD (*value)(DWORD, DWORD) = c.bits <= 8 ? IndexOf : c.bits == 16 ? Rgb555Of : RgbOf;
        bmp.pixels = StoreRows(c.bits, c.width, height, value);
        ASSERT_EQ(bmp.pixels.size(), c.paddedRow * height) << c.bits << " bits";

        Decoded d = LoadBmp(bmp.Bytes());
        ASSERT_TRUE(d.ok) << c.bits << " bits";
        for (DWORD y = 0; y < height; ++y) {
            for (DWORD x = 0; x < c.width; ++x) {
                DWORD expected = value(x, y);
                if (c.bits <= 8) {
                    expected = PaletteColour(expected);
                } else if (c.bits == 16) {
                    // Each 5-bit field lands in the top of its 8-bit channel with zero low bits: a
                    // red of 11 becomes 88 (0x58).
                    expected = ((expected >> 10) & 31) << 19 | ((expected >> 5) & 31) << 11 | (expected & 31) << 3;
                }
                EXPECT_EQ(d.image->ColourAt(x, y), expected) << c.bits << " bits at " << x << "," << y;
            }
        }
        // One byte short of the last row fails.
        std::vector<BYTE> file = bmp.Bytes();
        file.pop_back();
        // Dropping the last byte leaves the last stored row, the image's top row, one byte short.
        EXPECT_FALSE(LoadBmp(file).ok) << c.bits << " bits, truncated";
    }
}

TEST(BmpDecode, PixelDataStartsAfterThePalette) {
    // Colours used 0 means a full palette: 8 bits start at 1078, 4 bits at 118, 24 bits at 54.
    struct Case {
        WORD bits;
        DWORD paletteEntries, start;
    };
    for (const Case& c : {Case{8, 256, 1078}, Case{4, 16, 118}, Case{24, 0, 54}}) {
        BmpFile bmp;
        bmp.bits = c.bits;
        bmp.palette.assign(c.paletteEntries, 0);
        if (c.paletteEntries) {
            bmp.palette.back() = 0x123456;
            // The pixel holds the last entry's index, put in the high nibble for 4 bits (15 << 4 =
            // 0xF0), so reading from the wrong start would not find 0x123456.
            bmp.pixels = {(BYTE)((c.paletteEntries - 1) << (c.bits == 4 ? 4 : 0)), 0, 0, 0};
        } else {
            // With no palette, the bytes are B, G, R of 0x123456.
            bmp.pixels = {0x56, 0x34, 0x12, 0};
        }
        std::vector<BYTE> file = bmp.Bytes();
        ASSERT_EQ(file.size(), c.start + 4);
        Decoded d = LoadBmp(file);
        ASSERT_TRUE(d.ok) << c.bits;
        EXPECT_EQ(d.image->ColourAt(0, 0), 0x123456u) << c.bits;
    }
    // A smaller palette moves the pixels forward; an index past it fails the file.
    BmpFile small;
    small.bits = 8;
    small.width = 2;
    // coloursUsed of 2 makes the palette two entries long instead of 256, so the pixel data starts
    // that much earlier.
    small.coloursUsed = 2;
    small.palette = {0x111111, 0x222222};
    small.pixels = {1, 0, 0, 0};
    Decoded d = LoadBmp(small.Bytes());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->ColourAt(0, 0), 0x222222u);
    EXPECT_EQ(d.image->ColourAt(1, 0), 0x111111u);
    // Index 2 is past a two-entry palette.
    small.pixels = {1, 2, 0, 0};
    EXPECT_FALSE(LoadBmp(small.Bytes()).ok);
    // A palette larger than the file fails.
    small.coloursUsed = 0x40000000;
    EXPECT_FALSE(LoadBmp(small.Bytes()).ok);
}

TEST(BmpDecode, FourBitIndicesPastThePaletteFailInEitherNibble) {
    // Two colours; pixels two a byte, the high nibble first. An odd width leaves the last low nibble unused.
    struct Case {
        const char* name;
        DWORD width;
        BYTE first, second;
        BOOL ok;
    } cases[] = {
        {"all inside", 4, 0x01, 0x10, TRUE},
        {"high nibble past", 4, 0x01, 0x20, FALSE},
        {"low nibble past", 4, 0x01, 0x1F, FALSE},
        {"first byte's low nibble past", 4, 0x02, 0x00, FALSE},
        {"odd width, last pixel past", 3, 0x01, 0x20, FALSE},
        {"odd width, unused nibble", 3, 0x01, 0x1F, TRUE},
    };
    for (const Case& c : cases) {
        BmpFile bmp;
        bmp.bits = 4;
        bmp.width = c.width;
        bmp.coloursUsed = 2;
        bmp.palette = {0x111111, 0x222222};
        bmp.pixels = {c.first, c.second, 0, 0};
        const Decoded d = LoadBmp(bmp.Bytes());
        EXPECT_EQ(d.ok, c.ok) << c.name;
        if (c.ok && d.ok) {
            EXPECT_EQ(d.image->ColourAt(1, 0), 0x222222u) << c.name;
            // Pixel 2 is the high nibble of the second byte: 0x10 gives index 1, 0x00 index 0.
            EXPECT_EQ(d.image->ColourAt(2, 0), (c.second >> 4) ? 0x222222u : 0x111111u) << c.name;
        }
    }
}

TEST(BmpDecode, SixteenBitsTakeFiveBitsAComponentAndIgnoreTheTopBit) {
    BmpFile bmp;
    bmp.bits = 16;
    bmp.width = 2;
    // 0x7FFF, stored low byte first, sets all three fields to 31, which gives 31 << 3 = 0xF8 each;
    // 0x8000 sets only the ignored top bit, which gives black.
    bmp.pixels = {0xFF, 0x7F, 0x00, 0x80};
    Decoded d = LoadBmp(bmp.Bytes());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image->ColourAt(0, 0), 0xF8F8F8u);
    EXPECT_EQ(d.image->ColourAt(1, 0), 0u);
}

TEST(BmpDecode, HeadersAndBitCountsThatAreRefused) {
    BmpFile one;
    one.bits = 1;
    one.width = 5;
    one.height = 4;
    one.palette = {0xFFFFFF, 0xFFFFFF};
    one.pixels = {0xFF, 0, 0, 0};
    Decoded d = LoadBmp(one.Bytes());
    // One bit a pixel passes the header checks, so the buffer is made at 5x4, but its pixels stay
    // at the initial black.
    ASSERT_TRUE(d.ok); // accepted with its size, no pixel written: black
    EXPECT_EQ(d.image->Rows().width, 5u);
    EXPECT_EQ(d.image->Rows().height, 4u);
    EXPECT_EQ(d.image->ColourAt(0, 0), 0u);

    BmpFile plain;
    plain.pixels = {1, 2, 3, 0};
    std::vector<BYTE> file = plain.Bytes();
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    // The headers alone, with the one pixel row missing.
    cases.push_back({"54 bytes", std::vector<BYTE>(file.begin(), file.begin() + 54)});
    std::vector<BYTE> noMagic = file;
    // The second magic byte is changed from 'M'.
    noMagic[1] = 'A';
    cases.push_back({"no BM", noMagic});
    for (WORD bits : {0, 2, 3, 12, 33}) {
        std::vector<BYTE> wrong = file;
        // Offset 28 is the bit count in the 40-byte header that follows the 14-byte file header.
        wrong[28] = (BYTE)bits;
        cases.push_back({"bit count", wrong});
    }
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadBmp(c.bytes).ok) << c.name;
    }
    DWORD w = 0, h = 0;
    // Null data fails even though the stated length is 100.
    EXPECT_FALSE(ReadBmpSize(nullptr, 100, &w, &h));
}

TEST(BmpDecode, MagentaIsTransparentOnlyWhenAsked) {
    BmpFile bmp;
    bmp.width = 3;
    // Only an exact 0xFF00FF is the key: a red of 254 keeps the middle pixel opaque.
    bmp.pixels = {255, 0, 255, 255, 0, 254, 0, 0, 0, 0, 0, 0}; // B, G, R: magenta, (254, 0, 255), black
    Decoded masked = LoadBmp(bmp.Bytes(), TRUE);
    ASSERT_TRUE(masked.ok);
    EXPECT_TRUE(masked.image->TransparentAt(0, 0));
    EXPECT_EQ(masked.image->ColourAt(0, 0), 0u);
    EXPECT_FALSE(masked.image->TransparentAt(1, 0));
    EXPECT_EQ(masked.image->ColourAt(1, 0), 0xFE00FFu);
    EXPECT_FALSE(masked.image->TransparentAt(2, 0));

    Decoded plain = LoadBmp(bmp.Bytes(), FALSE);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.image->ColourAt(0, 0), MAGENTA);
}

namespace {
// An RLE file of 4 x 3 pixels with palette entry i = 0x0101 * i + 0x10000.
Decoded LoadRle(WORD bits, const std::vector<BYTE>& codes, DWORD width = 4, DWORD height = 3) {
    BmpFile bmp;
    bmp.bits = bits;
    bmp.width = width;
    bmp.height = height;
    // Compression 1 is RLE8 and 2 is RLE4, as in BMP.
    bmp.compression = bits == 8 ? 1 : 2;
    for (DWORD i = 0; i < (1u << bits); ++i) {
        // The low byte of each entry is its index, which Rows reads back; the 0x10000 keeps entry
        // 0 from being black, so '.' means no code drew there.
        bmp.palette.push_back(0x10000 + 0x0101 * i);
    }
    bmp.pixels = codes;
    return LoadBmp(bmp.Bytes());
}
std::string Rows(const ImageBuffer& image) { // palette indices by row, '.' for untouched black
    std::string s;
    for (DWORD y = 0; y < image.Rows().height; ++y) {
        for (DWORD x = 0; x < image.Rows().width; ++x) {
            DWORD c = image.ColourAt(x, y);
            s += c == 0 ? '.' : "0123456789abcdef"[(c & 0xFF) % 16];
        }
        s += '/';
    }
    return s;
}
} // namespace

TEST(BmpRle, CodesDrawFromTheBottomRowUp) {
    struct Case {
        const char* name;
        WORD bits;
        std::vector<BYTE> codes;
        BOOL ok;
        const char* rows;
    };
    // In the codes, a non-zero first byte is a run of that many pixels of the next byte; 0,0 ends
    // a line and 0,1 ends the bitmap. 0,2,dx,dy moves right and up, and 0,n is n literal indices
    // padded to an even byte count. Rows are listed top first, so the first drawing shows in the
    // last group.
    const Case cases[] = {
        {"rle8 run", 8, {3, 7, 0, 1}, TRUE, "..../..../777./"},
        {"rle8 run without end of bitmap", 8, {3, 7}, FALSE, nullptr},
        {"rle8 end of line", 8, {1, 2, 0, 0, 2, 3, 0, 1}, TRUE, "..../33../2.../"},
        {"rle8 delta", 8, {0, 2, 1, 2, 1, 5, 0, 1}, TRUE, ".5../..../..../"},
        {"rle8 absolute, odd count padded", 8, {0, 3, 1, 2, 3, 0, 1, 9, 0, 1}, TRUE, "..../..../1239/"},
        {"rle8 run past the row is cut", 8, {6, 4, 0, 1}, TRUE, "..../..../4444/"},
        {"rle8 above the top is skipped", 8, {0, 2, 0, 5, 2, 1, 0, 1}, TRUE, "..../..../..../"},
        {"rle4 run alternates nibbles", 4, {4, 0x12, 0, 1}, TRUE, "..../..../1212/"},
        {"rle4 absolute of 3", 4, {0, 3, 0x12, 0x30, 1, 0xFF, 0, 1}, TRUE, "..../..../123f/"},
        {"rle4 absolute of 5 padded", 4, {0, 5, 0x45, 0x67, 0x89, 0xEE, 0, 1}, TRUE, "..../..../4567/"},
        {"code cut after one byte", 8, {3, 7, 0}, FALSE, nullptr},
        {"delta cut", 8, {0, 2, 1}, FALSE, nullptr},
        {"absolute run past the data", 8, {0, 5, 1, 2}, FALSE, nullptr},
        {"padding byte missing", 8, {0, 3, 1, 2, 3}, FALSE, nullptr},
        {"empty", 8, {}, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        Decoded d = LoadRle(c.bits, c.codes);
        EXPECT_EQ(d.ok, c.ok) << c.name;
        if (c.ok && d.ok) {
            EXPECT_EQ(Rows(*d.image), c.rows) << c.name;
        }
    }
}

TEST(BmpRle, PaletteIndicesPastThePaletteFail) {
    BmpFile bmp;
    bmp.bits = 8;
    bmp.width = 4;
    bmp.compression = 1;
    bmp.coloursUsed = 2;
    bmp.palette = {0x111111, 0x222222};
    bmp.pixels = {2, 1, 0, 1};
    EXPECT_TRUE(LoadBmp(bmp.Bytes()).ok);
    bmp.pixels = {2, 2, 0, 1};
    EXPECT_FALSE(LoadBmp(bmp.Bytes()).ok);
    // Outside the image nothing is read from the palette.
    bmp.pixels = {0, 2, 10, 0, 2, 2, 0, 1};
    EXPECT_TRUE(LoadBmp(bmp.Bytes()).ok);
}

TEST(Gradient, HsvSectors) {
    struct Case {
        double h, s, v;
        DWORD rgb;
    };
    // Hue runs in sectors 0 to 6, and 6 wraps to red; 7, negatives, NaN and huge hues give black.
    // Half a step truncates: 255 x 0.5 gives 0x7F.
    const Case cases[] = {
        {0, 1, 1, 0xFF0000}, {2, 1, 1, 0x00FF00},   {4, 1, 1, 0x0000FF},   {6, 1, 1, 0xFF0000},  {0.5, 1, 1, 0xFF7F00},
        {1, 0, 1, 0xFFFFFF}, {7, 1, 1, 0},          {-0.5, 1, 1, 0},       {1, 1, 1, 0xFFFF00},  {3, 1, 1, 0x00FFFF},
        {5, 1, 1, 0xFF00FF}, {6.5, 1, 1, 0xFF7F00}, {0, 1, 0.5, 0x7F0000}, {0.0 / 0.0, 1, 1, 0}, {1e300, 1, 1, 0},
    };
    for (const Case& c : cases) {
        char name[64];
        snprintf(name, sizeof name, "(%g, %g, %g)", c.h, c.s, c.v);
        EXPECT_EQ(HsvToRgb(c.h, c.s, c.v), c.rgb) << name;
    }
    // Components are clamped to 0..1 before scaling: -1 gives 0, 2 gives 255, and 0.5 gives 0x7F;
    // NaN becomes 0.
    EXPECT_EQ(RgbFromUnit(-1, 2, 0.5), 0x00FF7Fu);
    EXPECT_EQ(RgbFromUnit(0.0 / 0.0, 1, 0), 0x00FF00u);
    EXPECT_EQ(IntPow(2, 1), 2u);
    EXPECT_EQ(IntPow(2, 4), 16u);
    EXPECT_EQ(IntPow(2, 8), 256u);
    EXPECT_EQ(IntPow(2, 0), 2u);
}

TEST(Gradient, CornersOfTheFullGradient) {
    // The 0xA5 fill makes any pixel the renderer skips show up as a mismatch.
    ImageBuffer image(1024, 768, FALSE, 0xA5);
    ASSERT_TRUE(RenderGradient(image.Rows()));
    EXPECT_EQ(image.ColourAt(0, 0), 0xFF0000u);
    EXPECT_EQ(image.ColourAt(0, 767), 0xFFFFFFu);
    EXPECT_EQ(image.ColourAt(1023, 0), 0xFF0000u);
    EXPECT_EQ(image.ColourAt(1023, 767), 0xFFFFFFu);
    // The bottom row has saturation 1 - 767/767 = 0, hence white at both bottom corners.
    EXPECT_EQ(image.ColourAt(341, 0), 0x00FF00u); // hue 6 * 341 / 1023 = 2
    // Every pixel is the conversion of its own hue and saturation, to the bit.
    for (DWORD y = 0; y < 768; ++y) {
        for (DWORD x = 0; x < 1024; ++x) {
            const DWORD want = HsvToRgb(6.0 * x / 1023, 1.0 - (double)y / 767, 1.0);
            if (image.ColourAt(x, y) != want) {
                ADD_FAILURE() << x << "," << y << ": " << std::hex << image.ColourAt(x, y) << ", not " << want;
                return;
            }
        }
    }
    // Sides of 1 do not divide by zero.
    ImageBuffer one(1, 1, FALSE, 0xA5);
    ASSERT_TRUE(RenderGradient(one.Rows()));
    EXPECT_EQ(one.ColourAt(0, 0), 0xFF0000u);
    // A side of 4097 is refused.
    ImageBuffer over(4097, 1, FALSE);
    EXPECT_FALSE(RenderGradient(over.Rows()));
}

TEST(MaskCoverage, OnlyTheImagesOwnPixelsCount) {
    // Each mask starts with every bit at the fill byte, so the padding bits behind a row hold 0 or 1 as they may
    // in a DIB section; only the pixels' own bits are set from the case.
    struct Case {
        const char* name;
        DWORD width, height;
        bool (*hidden)(DWORD x, DWORD y);
        MaskCoverage want;
    };
    const Case cases[] = {
        {"9 wide, all shown", 9, 3, [](DWORD, DWORD) { return false; }, MASK_HIDES_NONE},
        {"9 wide, all hidden", 9, 3, [](DWORD, DWORD) { return true; }, MASK_HIDES_ALL},
        {"8 wide, all hidden", 8, 2, [](DWORD, DWORD) { return true; }, MASK_HIDES_ALL},
        {"the last pixel hidden", 9, 3, [](DWORD x, DWORD y) { return x == 8 && y == 2; }, MASK_HIDES_SOME},
        {"the last pixel shown", 17, 2, [](DWORD x, DWORD y) { return x != 16 || y != 1; }, MASK_HIDES_SOME},
        {"1 wide, hidden", 1, 1, [](DWORD, DWORD) { return true; }, MASK_HIDES_ALL},
    };
    for (const Case& c : cases) {
        for (BYTE fill : {0x00, 0xFF}) {
            // The fill byte also sets the padding bits behind each row, so coverage must come out
            // the same whether they hold 0 or 1.
            ImageBuffer image(c.width, c.height, TRUE, fill, 0, fill != 0);
            for (DWORD y = 0; y < c.height; ++y) {
                for (DWORD x = 0; x < c.width; ++x) {
                    BYTE& bits = image.Rows().MaskRow(y)[x / 8];
                    // The most significant bit is the leftmost pixel, and a set bit hides it; only
                    // pixel x's bit changes. At width 17, pixel 16 is bit 0x80 of the third byte.
                    bits = (BYTE)(c.hidden(x, y) ? bits | (0x80 >> (x % 8)) : bits & ~(0x80 >> (x % 8)));
                }
            }
            EXPECT_EQ(ReadMaskCoverage(image.Rows()), c.want) << c.name << ", fill " << (int)fill;
        }
    }
    // Without mask rows or pixels nothing is hidden.
    ImageBuffer opaque(4, 4, FALSE, 0xFF);
    EXPECT_EQ(ReadMaskCoverage(opaque.Rows()), MASK_HIDES_NONE);
    // A width of 0 leaves no pixels, so nothing counts as hidden even with mask rows.
    ImageBuffer empty(0, 4, TRUE, 0xFF);
    EXPECT_EQ(ReadMaskCoverage(empty.Rows()), MASK_HIDES_NONE);
}
