#include "TestSurface.h"

#include "display/win32/RemoteFont.h"
#include "support/FontBlobFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const COLORREF GREY = RGB(128, 128, 128), RED = RGB(255, 0, 0);

// Space width 4; 'A' 6 pixels wide; glyph 32 present but 9 wide; glyph 233; 'Z' present with width 0.
std::vector<BYTE> FontBlob() {
    FontBlobFile file;
    file.spaceWidth = 4;
    file.height = 2;
    file.glyphs['A'] = FontBlobFile::FromRows({"#....#", ".####."});
    file.glyphs[' '] = FontBlobFile::FromRows({"#########", "#########"});
    file.glyphs[233] = FontBlobFile::FromRows({"##", "#."});
    file.glyphs['Z'] = FontBlobFile::Glyph{0, {}};
    return file.Bytes();
}

std::unique_ptr<CRemoteFont> LoadFont() {
    std::vector<BYTE> blob = FontBlob();
    auto font = std::make_unique<CRemoteFont>();
    CClientDC screen(nullptr);
    EXPECT_TRUE(font->Load(&screen, blob.data(), (DWORD)blob.size()));
    return font;
}

// Rows 1 and 2 of a 24 by 4 grey surface after drawing the text at (1, 1): '#' grey, '.' the colour.
std::string Drawn(CRemoteFont& font, const char* text, COLORREF colour = RED) {
    TestSurface surface(24, 4, GREY);
    font.DrawText(&surface.dc, 1, 1, text, colour);
    SurfacePixels pixels = surface.Read();
    EXPECT_EQ(pixels.Count(CRect(0, 0, 24, 1), GREY) + pixels.Count(CRect(0, 3, 24, 4), GREY), 48) << text;
    return pixels.Map(CRect(0, 1, 24, 3), {GREY, colour});
}
} // namespace

TEST(CRemoteFont, TextDrawsEachGlyphsInkInTheColourAndAdvancesByItsWidth) {
    std::unique_ptr<CRemoteFont> font = LoadFont();
    struct Case {
        const char* text;
        const char* rows;
    };
    const Case cases[] = {
        // A, space, A: glyphs at x and x + 10; the space advances by the space width, not by glyph 32's.
        {"A A", "#.####.####.####.#######/##....######....########/"},
        {"\xE9"
         "A",
         "#...####.###############/#.##....################/"},
        // Characters without a glyph neither draw nor advance; a glyph of width 0 advances by 0.
        {"bZcA", "#.####.#################/##....##################/"},
        {"xyz", "########################/########################/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Drawn(*font, c.text), c.rows) << c.text;
    }
    EXPECT_EQ(Drawn(*font, "A", RGB(1, 2, 3)), "#.####.#################/##....##################/");
}

TEST(CRemoteFont, LeavesTheContextWithTheColourOnBlack) {
    std::unique_ptr<CRemoteFont> font = LoadFont();
    TestSurface surface(8, 4);
    font->DrawText(&surface.dc, 0, 0, "A", RGB(10, 20, 30));
    EXPECT_EQ(surface.dc.GetTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(surface.dc.GetBkColor(), RGB(0, 0, 0));
}

TEST(CRemoteFont, ABlobThatFailsLeavesTheGlyphsItHad) {
    std::unique_ptr<CRemoteFont> font = LoadFont();
    std::vector<BYTE> blob = FontBlob();
    blob.pop_back(); // the last glyph's bits now end past the blob
    CClientDC screen(nullptr);
    EXPECT_FALSE(font->Load(&screen, blob.data(), (DWORD)blob.size()));
    EXPECT_EQ(Drawn(*font, "A"), "#.####.#################/##....##################/");
    CRemoteFont fresh;
    EXPECT_FALSE(fresh.Load(&screen, blob.data(), 1034));
    EXPECT_EQ(fresh.m_glyphs['A'], nullptr);
}
