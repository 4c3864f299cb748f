/*
 * Runs graphics command blocks, built with GfxBlock, onto a 64 by 48 test surface through
 * CGdiGfxTarget and ExecuteGfxBlock. It then reads the pixels back to check fills, single pixels,
 * lines, tiles, images, clipping and text. The fixture holds an image manager that stores the
 * images and fonts the tests add. It also holds the built-in font slots, deleted by the
 * destructor, and the frame flag and 256-entry palette that every call shares. Frame places each
 * test's records between a Begin with four palette entries and an EndFrame, so a test writes only
 * its own records.
 */
#include "TestSurface.h"

#include "display/win32/GdiGfxTarget.h"
#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"
#include "support/BmpFile.h"
#include "support/FontBlobFile.h"
#include "support/GfxBlock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const COLORREF BLACK = RGB(0, 0, 0), RED = RGB(255, 0, 0), GREEN = RGB(0, 255, 0), BLUE = RGB(0, 0, 255),
               WHITE = RGB(255, 255, 255), GREY = RGB(128, 128, 128);

class GfxPixels : public ::testing::Test {
protected:
    static const int W = 64, H = 48;
    TestSurface surface{W, H};
    CRemoteImageManager images;
    // Tests create fonts into these slots with new; the destructor deletes them, and empty slots
    // stay null.
    CFont* fonts[REMOTE_BUILTIN_FONT_SLOTS] = {};
    BOOL inFrame = FALSE;
    // The frame flag and the palette live in the fixture and are passed to every ExecuteGfxBlock
    // call, so they carry over from one frame to the next.
    COLORREF palette[256] = {};

    ~GfxPixels() override {
        for (CFont* font : fonts) {
            delete font;
        }
    }
    // The records inside one frame; palette 1 red, 2 green, 3 blue, 4 white.
    SurfacePixels Frame(const GfxBlock& records) {
        std::vector<BYTE> block = GfxBlock()
                                      .Begin()
                                      .Palette(1, 255, 0, 0)
                                      .Palette(2, 0, 255, 0)
                                      .Palette(3, 0, 0, 255)
                                      .Palette(4, 255, 255, 255)
                                      .Bytes();
        block.insert(block.end(), records.Bytes().begin(), records.Bytes().end());
        const std::vector<BYTE> end = GfxBlock().EndFrame().Finish().Bytes();
        block.insert(block.end(), end.begin(), end.end());
        // A new target is built for each frame over the surface's device context, the image
        // manager and the font slots.
        CGdiGfxTarget target(&surface.dc, surface.Size(), surface.Size(), &images, fonts);
        ExecuteGfxBlock(block.data(), (DWORD)block.size(), inFrame, palette, target);
        return surface.Read();
    }
    // Loads raw pixels into a new image. On failure it returns null and unique_ptr frees the
    // image. On success the manager is given the image and release() hands it over, so the fixture
    // never deletes it here.
    CRemoteImage* AddRaw(DWORD id, DWORD w, DWORD h, const std::vector<BYTE>& pixels, BOOL alpha) {
        auto image = std::make_unique<CRemoteImage>(&images);
        if (!image->LoadRaw(&surface.screen, pixels.data(), (DWORD)pixels.size(), w, h, alpha)) {
            return nullptr;
        }
        image->m_id = id;
        images.AddImage(image.get());
        return image.release();
    }
};
} // namespace

TEST_F(GfxPixels, FillsCoverTheirInclusiveCorners) {
    SurfacePixels p = Frame(GfxBlock()
                                .Fill(2, 3, 5, 7, 1)
                                .Fill(20, 10, 10, 30, 2) // reversed: nothing
                                .Fill(10, 30, 20, 10, 2)
                                .FillRgb(30, 30, 30, 30, 1, 2, 3)
                                .Fill(60, 44, 500, 500, 3)); // limited to the surface
    // Corners (2,3) and (5,7) are both included: 4 columns by 5 rows gives 20 red pixels.
    EXPECT_EQ(p.Count(CRect(2, 3, 6, 8), RED), 20);
    EXPECT_EQ(p.Count(surface.rect, RED), 20);
    // Neither green fill draws; each one gives its corners in reversed order in at least one axis.
    EXPECT_EQ(p.Count(surface.rect, GREEN), 0);
    EXPECT_EQ(p.At(30, 30), RGB(1, 2, 3));
    // The one-pixel FillRgb at (30,30) leaves all 8 of its neighbours black.
    EXPECT_EQ(p.Count(CRect(29, 29, 32, 32), BLACK), 8);
    // The fill from (60,44) is cut to columns 60 to 63 and rows 44 to 47, which gives 16 pixels.
    EXPECT_EQ(p.Count(CRect(60, 44, 64, 48), BLUE), 16);
    EXPECT_EQ(p.Count(surface.rect, BLUE), 16);
}

TEST_F(GfxPixels, PixelsTakeThePaletteAtTheirTime) {
    SurfacePixels p = Frame(GfxBlock()
                                .Palette(9, 10, 20, 30)
                                .Pixel(3, 4, 9)
                                .Palette(9, 40, 50, 60)
                                .Pixel(4, 4, 9)
                                .Pixel(64, 0, 1)   // the client width: passes the clip, lands off the surface
                                .Pixel(65, 0, 1)); // fails the clip
    EXPECT_EQ(p.At(3, 4), RGB(10, 20, 30));
    EXPECT_EQ(p.At(4, 4), RGB(40, 50, 60));
    // Only two pixels change: the one at x 64 falls off the surface, and the one at x 65 is
    // clipped away.
    EXPECT_EQ(p.Count(surface.rect, BLACK), W * H - 2);
}

TEST_F(GfxPixels, LinesIncludeTheirEndPointAndAreMovedIntoTheClipBox) {
    SurfacePixels p =
        Frame(GfxBlock().Line(1, 1, 10, 1, 1).Line(5, 9, 5, 5, 2).Line(20, 20, 24, 24, 3).Line(30, 40, 5000, 40, 4));
    EXPECT_EQ(p.Map(CRect(0, 1, 12, 2), {BLACK, RED}), "#..........#/");
    // The reversed vertical line from y 9 to y 5 covers 5 pixels, end points included.
    EXPECT_EQ(p.Count(CRect(5, 5, 6, 10), GREEN), 5);
    EXPECT_EQ(p.Count(surface.rect, GREEN), 5);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(p.At(20 + i, 20 + i), BLUE) << i;
    }
    EXPECT_EQ(p.Count(surface.rect, BLUE), 5);
    // The line to x 5000 is cut at the surface edge: x 30 to 63 gives 34 pixels.
    EXPECT_EQ(p.Count(CRect(30, 40, 64, 41), WHITE), 34);
}

TEST_F(GfxPixels, ImagesKeepTheirTransparencyWhenTiled) {
    // 2 by 2: red, transparent / transparent, white.
    ASSERT_NE(AddRaw(1, 2, 2, {255, 0, 0, 255, 0, 0, 0, 0, 9, 9, 9, 17, 255, 255, 255, 255}, TRUE), nullptr);
    BmpFile bmp;
    bmp.width = 2;
    bmp.pixels = {255, 0, 255, 0, 255, 0, 0, 0}; // magenta, green
    std::vector<BYTE> file = bmp.Bytes();
    auto masked = std::make_unique<CRemoteImage>(&images);
    ASSERT_TRUE(masked->LoadBmp(&surface.screen, file.data(), (DWORD)file.size(), TRUE));
    masked->m_id = 2;
    images.AddImage(masked.release());

    SurfacePixels p =
        Frame(GfxBlock().FillRgb(0, 0, 63, 47, 128, 128, 128).Tile(1, 0, 0, 1, 1, 2, 2).Tile(2, 0, 0, 5, 1, 2, 1));
    EXPECT_EQ(p.Map(CRect(0, 0, 8, 4), {GREY, RED, WHITE, GREEN}), "########/#.####b#/##a#####/########/");
}

TEST_F(GfxPixels, TilesRepeatFromThePhaseInsideTheirRectangle) {
    // 2 by 2: red, green / blue, white.
    ASSERT_NE(AddRaw(5, 2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, FALSE), nullptr);
    SurfacePixels p = Frame(GfxBlock().Tile(5, 0, 0, 1, 1, 6, 4).Tile(5, 1, 3, 10, 1, 5, 3));
    const std::vector<COLORREF> legend = {BLACK, RED, GREEN, BLUE, WHITE};
    EXPECT_EQ(p.Map(CRect(0, 0, 8, 6), legend), "########/#.a.a.a#/#bcbcbc#/#.a.a.a#/#bcbcbc#/########/");
    // Phase (1, 3): every tile one pixel left and three rows up, clipped to the rectangle.
    EXPECT_EQ(p.Map(CRect(9, 0, 16, 5), legend), "#######/#cbcbc#/#a.a.a#/#cbcbc#/#######/");
}

TEST_F(GfxPixels, ClipRectanglesBoundImagesAndFontText) {
    ASSERT_NE(AddRaw(3, 1, 1, {0, 0, 255}, FALSE), nullptr);
    FontBlobFile file;
    file.spaceWidth = 1;
    file.height = 2;
    file.glyphs['I'] = FontBlobFile::FromRows({"###", "###"});
    std::vector<BYTE> blob = file.Bytes();
    auto font = std::make_unique<CRemoteFont>();
    ASSERT_TRUE(font->Load(&surface.screen, blob.data(), (DWORD)blob.size()));
    font->m_id = 77;
    images.AddFont(font.release());

    // A 1-pixel image stretched over 20 by 20 and clipped to (2, 2)-(6, 5); font text clipped on its right.
    SurfacePixels p =
        Frame(GfxBlock().Image(3, 0, 0, 20, 20, 2, 2, 4, 3).FontText(77, 1, 30, 30, 34, 40, 30, 30, "I I"));
    // The clip starts at (2,2) and is 4 by 3, so exactly 12 pixels turn blue and none outside it.
    EXPECT_EQ(p.Count(CRect(2, 2, 6, 5), BLUE), 12);
    EXPECT_EQ(p.Count(surface.rect, BLUE), 12);
    // "I I" spans 30..36 but the clip ends before 34.
    EXPECT_EQ(p.Map(CRect(29, 30, 38, 32), {BLACK, RED}), "#...#####/#...#####/");
}

TEST_F(GfxPixels, BuiltInTextDrawsInItsColourInsideItsClip) {
    fonts[0] = new CFont;
    ASSERT_TRUE(fonts[0]->CreatePointFont(120, "MS PGothic"));
    // The font selected before drawing is recorded, so the test can check that text drawing puts
    // it back.
    HGDIOBJ fontBefore = ::GetCurrentObject(surface.dc.m_hDC, OBJ_FONT);
    SurfacePixels p =
        Frame(GfxBlock().Text(0, 2, 0, 0, 63, 47, 2, 2, "MXYy").Text(0, 3, 10, 10, 12, 30, 0, 0, "MMMMMMMM"));
    // The font shape is the substitute's: only where the ink may fall is checked.
    EXPECT_GT(p.Count(CRect(2, 2, 63, 30), GREEN), 20);
    // All the green ink falls inside the first text's clip, which runs from its origin (2,2) to
    // (63,47).
    EXPECT_EQ(p.Count(surface.rect, GREEN), p.Count(CRect(2, 2, 63, 47), GREEN));
    // All the blue ink falls inside the second text's narrow clip, columns 10 to 12 and rows 10 to
    // 30.
    EXPECT_EQ(p.Count(surface.rect, BLUE), p.Count(CRect(10, 10, 13, 31), BLUE));
    EXPECT_EQ(p.Count(surface.rect, GREEN) + p.Count(surface.rect, BLUE) + p.Count(surface.rect, BLACK), W * H)
        << "text is drawn without a background and without smoothing";
    EXPECT_EQ(::GetCurrentObject(surface.dc.m_hDC, OBJ_FONT), fontBefore);
}

TEST_F(GfxPixels, TextNamingAnEmptyFontSlotDrawsNothing) {
    fonts[0] = new CFont; // slot 0 has a font; slots 1 and 24 are empty
    ASSERT_TRUE(fonts[0]->CreatePointFont(120, "MS PGothic"));
    SurfacePixels p = Frame(GfxBlock().Text(1, 4, 0, 0, 63, 47, 2, 2, "MXYy").Text(24, 4, 0, 0, 63, 47, 2, 20, "MXYy"));
    // Text that names slot 1 or slot 24 finds no font there, so the surface stays entirely black.
    EXPECT_EQ(p.Count(surface.rect, BLACK), W * H);
}

TEST_F(GfxPixels, StretchingAnImageFillsItsDestination) {
    ASSERT_NE(AddRaw(4, 2, 2, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}, FALSE), nullptr);
    // The destination is 8 by 6 at (10,10), which gives the 48 pixels checked below.
    SurfacePixels p = Frame(GfxBlock().Image(4, 10, 10, 8, 6, 0, 0, 64, 48));
    int nearBlue = 0;
    for (int y = 10; y < 16; ++y) {
        for (int x = 10; x < 18; ++x) {
            // A tolerance of 8 lets stretching blend the colour slightly without failing the test.
            nearBlue += ColourDistance(p.At(x, y), BLUE) <= 8;
        }
    }
    EXPECT_EQ(nearBlue, 48);
    EXPECT_EQ(p.Count(surface.rect, BLACK), W * H - 48);
}

TEST_F(GfxPixels, CommandsReleaseEveryObjectTheyMake) {
    ASSERT_NE(AddRaw(1, 2, 2, std::vector<BYTE>(16, 255), TRUE), nullptr);
    fonts[1] = new CFont;
    ASSERT_TRUE(fonts[1]->CreatePointFont(90, "MS PGothic"));
    GfxBlock block;
    block.Fill(0, 0, 5, 5, 1).Line(0, 0, 9, 9, 2).Text(1, 3, 0, 0, 40, 40, 0, 0, "abc").Tile(1, 0, 0, 0, 0, 9, 9);
    block.Image(1, 0, 0, 4, 4, 0, 0, 9, 9).FontText(9, 1, 0, 0, 9, 9, 0, 0, "x").FillRgb(0, 0, 1, 1, 1, 1, 1);
    // One frame runs before the count is taken, so anything created only on first use is left out
    // of the comparison.
    Frame(block);
    const DWORD before = GdiObjectsLeft();
    ASSERT_GT(before, 1000u);
    for (int i = 0; i < 200; ++i) {
        Frame(block);
    }
    // After 200 more frames the count must be unchanged; leaking one object per frame would shift
    // it by 200.
    EXPECT_EQ(GdiObjectsLeft(), before);
}
