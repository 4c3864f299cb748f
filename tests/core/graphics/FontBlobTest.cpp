/*
 * Tests CFontBlob, which parses a font blob built by FontBlobFile. The blob holds a space width, a
 * height, per-glyph tables, and each glyph's ink bits packed across rows. The tests check ink
 * lookup, expansion to a monochrome bitmap, and that Parse refuses a blob too short for its tables
 * or for a declared glyph's bits.
 */
#include "display/FontBlob.h"
#include "support/FontBlobFile.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FontBlob, GlyphBitsRunOnAcrossRowsMostSignificantBitFirst) {
    FontBlobFile file;
    file.spaceWidth = 5;
    file.height = 2;
    file.glyphs[65] = {3, {0xA8}}; // 101 / 010
    file.glyphs[233] = FontBlobFile::FromRows({"#.........#", "..........#"});
    std::vector<BYTE> blob = file.Bytes();
    CFontBlob font;
    ASSERT_TRUE(font.Parse(blob.data(), (DWORD)blob.size()));
    EXPECT_EQ(font.GetSpaceWidth(), 5u);
    EXPECT_EQ(font.GetHeight(), 2u);
    EXPECT_TRUE(font.IsPresent(65));
    EXPECT_FALSE(font.IsPresent(66));
    EXPECT_EQ(font.GetWidth(65), 3u);

    const bool ink[2][3] = {{true, false, true}, {false, true, false}};
    for (DWORD y = 0; y < 2; ++y) {
        for (DWORD x = 0; x < 3; ++x) {
            EXPECT_EQ(font.HasInk(65, x, y), (BOOL)ink[y][x]) << x << "," << y;
        }
    }
    // As a monochrome bitmap: rows padded to 16 bits, 0 (black) for ink.
    ASSERT_EQ(font.GetGlyphBitmapSize(65), 4u);
    BYTE bitmap[4];
    font.ExpandGlyph(65, bitmap);
    // Row 0 is ink, blank, ink; inverted that is 010, padded with ones to 0x5F and then 0xFF. Row
    // 1, 010, becomes 101 and so 0xBF.
    EXPECT_EQ(std::vector<BYTE>(bitmap, bitmap + 4), (std::vector<BYTE>{0x5F, 0xFF, 0xBF, 0xFF}));

    ASSERT_EQ(font.GetGlyphBitmapSize(233), 4u); // 11 pixels: two bytes a row
    BYTE wide[4];
    font.ExpandGlyph(233, wide);
    // Row 0 has ink at x 0 and x 10: x 0 to 7 give 0x7F, then x 8 to 10 give 110 padded with ones,
    // 0xDF. Row 1 has ink only at x 10.
    EXPECT_EQ(std::vector<BYTE>(wide, wide + 4), (std::vector<BYTE>{0x7F, 0xDF, 0xFF, 0xDF}));
}

TEST(FontBlob, BlobsShorterThanWhatTheyDeclareFail) {
    FontBlobFile file;
    file.height = 3;
    file.glyphs[1] = {5, {0xFF, 0xFE}}; // 15 bits: 2 bytes
    std::vector<BYTE> blob = file.Bytes();
    // 1035 bytes of tables plus the glyph's 2 bytes of bits.
    ASSERT_EQ(blob.size(), 1037u);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        BOOL ok;
    };
    std::vector<BYTE> pastEnd = blob;
    pastEnd[523 + 2] = 1; // glyph 1's bits at 1036: one byte short
    std::vector<BYTE> farOffset = blob;
    farOffset[523 + 2] = 0xFF;
    farOffset[524 + 2] = 0xFF;
    std::vector<BYTE> zeroWidth = std::vector<BYTE>(1035, 0);
    zeroWidth[267 + 7] = 1; // present, width 0: no bits needed even at the end
    zeroWidth[523 + 14] = 0xFF;
    zeroWidth[524 + 14] = 0xFF;
    // The tables alone take 1035 bytes: 1034 bytes fail, and 1035 zero bytes pass because they
    // declare no glyph. The same tables cut from the real blob fail because glyph 1's 15 bits need
    // 2 more bytes.
    const Case cases[] = {
        {"whole", blob, TRUE},
        {"one byte short", std::vector<BYTE>(blob.begin(), blob.end() - 1), FALSE},
        {"tables only, one glyph declared", std::vector<BYTE>(blob.begin(), blob.begin() + 1035), FALSE},
        {"tables one byte short", std::vector<BYTE>(1034, 0), FALSE},
        {"tables, no glyph", std::vector<BYTE>(1035, 0), TRUE},
        {"bits past the end", pastEnd, FALSE},
        {"offset 65535", farOffset, FALSE},
        {"glyph of width 0", zeroWidth, TRUE},
    };
    for (const Case& c : cases) {
        CFontBlob font;
        EXPECT_EQ(font.Parse(c.bytes.data(), (DWORD)c.bytes.size()), c.ok) << c.name;
    }
}
