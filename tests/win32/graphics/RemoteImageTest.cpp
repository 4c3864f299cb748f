/*
 * Checks how CRemoteImage turns raw RGB or RGBA bytes, BMP files and gradient requests into
 * offscreen colour and mask surfaces, and how CRemoteImageManager keeps images and fonts by id and
 * recycles the surfaces of deleted images. Most tests load an image, draw it with Draw or
 * DrawStretched onto a grey TestSurface and compare a character map of the pixels. The manager is
 * created before its images and outlives them, because a destroyed image hands its surfaces to the
 * manager's spares. Spare counts are checked after failed loads and deletions.
 */
#include "TestSurface.h"

#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"
#include "support/BmpFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
const COLORREF RED = RGB(255, 0, 0), GREEN = RGB(0, 255, 0), BLUE = RGB(0, 0, 255), WHITE = RGB(255, 255, 255),
               BLACK = RGB(0, 0, 0), GREY = RGB(128, 128, 128);

// Draws the image unscaled at (1, 1) on grey and maps rows of its size.
std::string DrawnMap(CRemoteImage& image, int w, int h, const std::vector<COLORREF>& legend) {
    // The surface is two pixels larger than the image each way, so the grey border shows anything
    // drawn outside it; in the map the first legend colour is '#', the second '.', the rest 'a',
    // 'b' and on in order, with '/' ending each row.
    TestSurface surface(w + 2, h + 2, GREY);
    image.Draw(&surface.dc, 1, 1);
    return surface.Read().Map(CRect(0, 0, w + 2, h + 2), legend);
}
} // namespace

TEST(CRemoteImage, RawPixelsWithAndWithoutAlpha) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    CRemoteImage rgb(&manager);
    // Three bytes per pixel in R, G, B order, top row first: red and green above, blue and white
    // below, which the map shows as ".a" over "bc".
    const BYTE opaque[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(rgb.LoadRaw(&screen, opaque, sizeof opaque, 2, 2, FALSE));
    EXPECT_FALSE(rgb.IsTransparent());
    EXPECT_EQ(rgb.GetMask(), nullptr);
    EXPECT_EQ(DrawnMap(rgb, 2, 2, {GREY, RED, GREEN, BLUE, WHITE}), "####/#.a#/#bc#/####/");

    // A = 255 opaque, anything else fully transparent.
    CRemoteImage rgba(&manager);
    // Red and white, at alpha 255, show as '.' and 'a'; green at 254 and blue at 0 both leave the
    // grey.
    const BYTE alpha[] = {255, 0, 0, 255, 0, 255, 0, 254, 0, 0, 255, 0, 255, 255, 255, 255};
    ASSERT_TRUE(rgba.LoadRaw(&screen, alpha, sizeof alpha, 2, 2, TRUE));
    EXPECT_TRUE(rgba.IsTransparent());
    EXPECT_EQ(DrawnMap(rgba, 2, 2, {GREY, RED, WHITE}), "####/#.##/##a#/####/");
}

TEST(CRemoteImage, BmpFilesWithMagentaTransparency) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    BmpFile bmp;
    bmp.width = 3;
    bmp.height = 2;
    // Bottom row first: blue, magenta, (254, 0, 255); top row: magenta, red, green.
    bmp.pixels = {255, 0, 0, 255, 0, 255, 255, 0, 254, 0, 0, 0, 255, 0, 255, 0, 0, 255, 0, 255, 0, 0, 0, 0};
    std::vector<BYTE> file = bmp.Bytes();
    const COLORREF MAGENTA = RGB(255, 0, 255), NEAR_MAGENTA = RGB(254, 0, 255);

    CRemoteImage masked(&manager);
    // Rows are stored in B, G, R order, nine bytes padded to twelve.
    ASSERT_TRUE(masked.LoadBmp(&screen, file.data(), (DWORD)file.size(), TRUE));
    // With transparency on, only the two exact magenta pixels leave grey; the (254, 0, 255) pixel
    // is drawn as 'c', so the match is exact.
    EXPECT_EQ(DrawnMap(masked, 3, 2, {GREY, RED, GREEN, BLUE, NEAR_MAGENTA}), "#####/##.a#/#b#c#/#####/");

    CRemoteImage plain(&manager);
    ASSERT_TRUE(plain.LoadBmp(&screen, file.data(), (DWORD)file.size(), FALSE));
    // Without transparency magenta is drawn like any colour, as 'd'.
    EXPECT_EQ(DrawnMap(plain, 3, 2, {GREY, RED, GREEN, BLUE, NEAR_MAGENTA, MAGENTA}), "#####/#d.a#/#bdc#/#####/");
}

TEST(CRemoteImage, RunLengthCodesLeaveSkippedPixelsBlack) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    BmpFile bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.bits = 8;
    // Compression 1 is 8-bit run-length: count and palette index pairs, 0,0 ends a line, 0,2,dx,dy
    // moves the cursor and 0,1 ends the bitmap; pixels never written come out black, not grey.
    bmp.compression = 1;
    bmp.coloursUsed = 3;
    bmp.palette = {0x000000, 0xFF0000, 0x00FF00};
    bmp.pixels = {3, 1, 0, 0, 0, 2, 1, 0, 1, 2, 0, 1}; // bottom: 3 red; top: skip 1, 1 green
    std::vector<BYTE> file = bmp.Bytes();
    CRemoteImage image(&manager);
    ASSERT_TRUE(image.LoadBmp(&screen, file.data(), (DWORD)file.size(), FALSE));
    EXPECT_EQ(DrawnMap(image, 4, 2, {GREY, BLACK, RED, GREEN}), "######/#.b..#/#aaa.#/######/");
}

TEST(CRemoteImage, LoadsThatFailKeepNoSurfaces) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    // Twelve zero bytes is enough for a 2 by 2 RGB image, so only each case's size, bit count, cap
    // or type can make it fail.
    const BYTE pixels[12] = {};
    BmpFile bad;
    bad.bits = 2;
    std::vector<BYTE> badFile = bad.Bytes();
    BmpFile huge;
    huge.width = 5000;
    huge.bits = 1;
    std::vector<BYTE> hugeFile = huge.Bytes();
    struct Case {
        const char* name;
        // Each case receives every input and uses the one it needs; the lambdas capture nothing,
        // so they convert to this plain function pointer.
        bool (*load)(CRemoteImage&, CDC*, const BYTE*, const std::vector<BYTE>&, const std::vector<BYTE>&);
    };
    const Case cases[] = {
        {"raw one byte short",
         [](CRemoteImage& i, CDC* dc, const BYTE* p, auto&, auto&) { return !!i.LoadRaw(dc, p, 11, 2, 2, FALSE); }},
        {"raw over the cap",
         [](CRemoteImage& i, CDC* dc, const BYTE* p, auto&, auto&) { return !!i.LoadRaw(dc, p, 12, 5000, 0, FALSE); }},
        {"bmp bit count 2", [](CRemoteImage& i, CDC* dc, const BYTE*, auto& f,
                               auto&) { return !!i.LoadBmp(dc, f.data(), (DWORD)f.size(), FALSE); }},
        {"bmp over the cap", [](CRemoteImage& i, CDC* dc, const BYTE*, auto&,
                                auto& f) { return !!i.LoadBmp(dc, f.data(), (DWORD)f.size(), FALSE); }},
        {"create type 2",
         [](CRemoteImage& i, CDC* dc, const BYTE*, auto&, auto&) { return !!i.Create(dc, 2, 10, 10, FALSE); }},
    };
    for (const Case& c : cases) {
        CRemoteImage image(&manager);
        EXPECT_FALSE(c.load(image, &screen, pixels, badFile, hugeFile)) << c.name;
        EXPECT_EQ(image.GetColour(), nullptr) << c.name;
        EXPECT_EQ(image.GetMask(), nullptr) << c.name;
        EXPECT_EQ(manager.GetSpareSurfaceCount(), 0u) << c.name << ": refused before any surface was made";
    }
    // Rows that are not all there are seen from the headers, however large the image they announce.
    BmpFile cut;
    cut.width = 4096;
    cut.height = 4096;
    // 64 bytes of pixels stand behind headers announcing 4096 rows of 4096 pixels; the load fails
    // and the spare count shows no surface was left behind.
    cut.pixels.assign(64, 1);
    const std::vector<BYTE> cutFile = cut.Bytes();
    CRemoteImage image(&manager);
    EXPECT_FALSE(image.LoadBmp(&screen, cutFile.data(), (DWORD)cutFile.size(), TRUE));
    EXPECT_EQ(manager.GetSpareSurfaceCount(), 0u);
}

TEST(CRemoteImage, TheMaskIgnoresTheDestinationsTextAndBackgroundColours) {
    // A monochrome bitmap without a colour table would take them as its two colours; TEXT leaves them set.
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    CRemoteImage image(&manager);
    // Red opaque top-left, green and blue transparent, green opaque bottom-right; the drawn map
    // checks red at (1, 1) and green at (2, 2), while the stretched copy is only compared between
    // the two passes.
    const BYTE alpha[] = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 255};
    ASSERT_TRUE(image.LoadRaw(&screen, alpha, sizeof alpha, 2, 2, TRUE));
    std::string drawn[2], stretched[2];
    // The second pass sets the destination's text and background colours; equal maps show that
    // neither Draw nor DrawStretched depends on them.
    for (int odd = 0; odd < 2; ++odd) {
        TestSurface surface(8, 8, GREY);
        if (odd) {
            surface.dc.SetTextColor(BLUE);
            surface.dc.SetBkColor(RGB(0, 0, 128));
        }
        image.Draw(&surface.dc, 1, 1);
        image.DrawStretched(&surface.dc, 3, 3, 4, 4);
        drawn[odd] = surface.Read().Map(CRect(0, 0, 3, 3), {GREY, RED, GREEN});
        stretched[odd] = surface.Read().Map(CRect(3, 3, 8, 8), {GREY, RED, GREEN});
    }
    EXPECT_EQ(drawn[0], "###/#.#/##a/");
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_EQ(stretched[1], stretched[0]);
}

TEST(CRemoteImage, ADeletedImagesSurfacesServeTheNextImageOfItsSize) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    const std::vector<BYTE> white(4 * 2 * 4, 255);
    BmpFile rle; // bottom row: two red, the rest skipped; top row skipped
    rle.width = 4;
    rle.height = 2;
    rle.bits = 8;
    rle.compression = 1;
    rle.palette = {0x000000, 0xFF0000};
    rle.coloursUsed = 2;
    // Two red pixels from palette index 1, then 0,1 ends the bitmap, so the rest of both rows is
    // never written.
    rle.pixels = {2, 1, 0, 1};
    const std::vector<BYTE> file = rle.Bytes();
    // Opaque white, transparent white, then the run-length file that writes two pixels: the white must not show
    // through, whether the new image takes both surfaces from the spares or one new beside a spare.
    struct Case {
        const char* name;
        BOOL whiteHasAlpha, fileTransparent;
    };
    const Case cases[] = {
        {"colour and mask spare", TRUE, TRUE},
        {"colour spare, mask new", FALSE, TRUE},
        {"colour spare", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        // Emptied first so each case starts with only the surfaces its own first image gives back.
        manager.DeleteSpareSurfaces();
        // On the heap so it can be destroyed before the second image loads; the saved colour
        // pointer is only compared afterwards, never used.
        CRemoteImage* first = new CRemoteImage(&manager);
        ASSERT_TRUE(first->LoadRaw(&screen, white.data(), (DWORD)white.size(), 4, 2, c.whiteHasAlpha)) << c.name;
        const COffscreenMemDC* colour = first->GetColour();
        delete first;
        // An RGBA image has a mask as well as a colour surface, so deleting it leaves two spares,
        // an RGB image one.
        EXPECT_EQ(manager.GetSpareSurfaceCount(), c.whiteHasAlpha ? 2u : 1u) << c.name;
        CRemoteImage second(&manager);
        ASSERT_TRUE(second.LoadBmp(&screen, file.data(), (DWORD)file.size(), c.fileTransparent)) << c.name;
        // The new image, of the same size, takes the deleted image's colour surface.
        EXPECT_EQ(second.GetColour(), colour) << c.name;
        EXPECT_EQ(DrawnMap(second, 4, 2, {GREY, BLACK, RED}), "######/#....#/#aa..#/######/") << c.name;
    }
}

TEST(CRemoteImageManager, SpareSurfacesAreBoundedOutliveDeleteAllAndGoWithTheManager) {
    CClientDC screen(nullptr);
    const DWORD before = GdiObjectsLeft();
    {
        CRemoteImageManager manager;
        const std::vector<BYTE> pixels(1500 * 1500 * 4, 255);
        // Each image is destroyed at the end of its pass, offering its colour and mask to the
        // spares; widths 10 to 39 make every size differ, yet the count stops at SPARE_SURFACES.
        for (DWORD i = 0; i < 30; ++i) {
            CRemoteImage image(&manager);
            ASSERT_TRUE(image.LoadRaw(&screen, pixels.data(), (DWORD)pixels.size(), 10 + i, 5, TRUE));
        }
        EXPECT_EQ(manager.GetSpareSurfaceCount(), CRemoteImageManager::SPARE_SURFACES);
        // Colours of 4.4 MB, twice, then of 9 MB: more than may be kept.
        for (DWORD side : {1100u, 1101u, 1500u}) {
            {
                CRemoteImage image(&manager);
                ASSERT_TRUE(image.LoadRaw(&screen, pixels.data(), (DWORD)pixels.size(), side, 1000, FALSE));
            }
            EXPECT_LE(manager.GetSpareSurfaceBytes(), CRemoteImageManager::SPARE_SURFACE_BYTES) << side;
        }
        // A new link uploads the same images again: the spares outlive DeleteAll, within their bounds, and go
        // with the manager.
        const COffscreenMemDC* gradient = manager.GetGradientImage(&screen)->GetColour();
        // The gradient image is made by the manager itself; its colour surface is compared below
        // with the one Create takes after DeleteAll.
        ASSERT_NE(gradient, nullptr);
        manager.DeleteAll();
        EXPECT_LE(manager.GetSpareSurfaceCount(), CRemoteImageManager::SPARE_SURFACES);
        EXPECT_LE(manager.GetSpareSurfaceBytes(), CRemoteImageManager::SPARE_SURFACE_BYTES);
        CRemoteImage again(&manager);
        // With the last argument TRUE this 1024 by 768 gradient Create gets a colour surface,
        // expected to be the old gradient's, found among the spares.
        ASSERT_TRUE(again.Create(&screen, CRemoteImage::TYPE_GRADIENT, 1024, 768, TRUE));
        EXPECT_EQ(again.GetColour(), gradient);
    }
    // Leaving the scope destroys the manager; the GDI object count returning to its start shows
    // the spares went with it.
    EXPECT_EQ(GdiObjectsLeft(), before);
}

TEST(CRemoteImage, ImagesWithoutPixelsDrawNothing) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    CRemoteImage empty(&manager);
    // No bytes and width 0 load successfully but make no colour surface; Draw and DrawStretched
    // then leave all 16 pixels grey.
    ASSERT_TRUE(empty.LoadRaw(&screen, nullptr, 0, 0, 3, FALSE));
    EXPECT_EQ(empty.GetColour(), nullptr);
    TestSurface surface(4, 4, GREY);
    empty.Draw(&surface.dc, 0, 0);
    empty.DrawStretched(&surface.dc, 0, 0, 4, 4);
    EXPECT_EQ(surface.Read().Count(surface.rect, GREY), 16);
}

TEST(CRemoteImage, GradientReferencesStretchTheSharedGradient) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    CRemoteImage reference(&manager);
    // Type 1 gives a reference of kind KIND_GRADIENT with no pixels of its own; Draw stretches the
    // manager's shared gradient to the reference's size.
    ASSERT_TRUE(reference.Create(&screen, 1, 100, 50, FALSE));
    EXPECT_EQ(reference.GetKind(), (DWORD)CRemoteImage::KIND_GRADIENT);
    EXPECT_EQ(reference.GetColour(), nullptr);

    TestSurface surface(102, 52, GREY);
    reference.Draw(&surface.dc, 1, 1);
    SurfacePixels pixels = surface.Read();
    EXPECT_EQ(pixels.At(0, 0), GREY);
    // Tolerance 40 allows for halftone stretching: red at both top corners, cyan halfway along the
    // top, white bottom left, and grey just outside the 100 by 50 area.
    EXPECT_LE(ColourDistance(pixels.At(1, 1), RED), 40);
    EXPECT_LE(ColourDistance(pixels.At(100, 1), RED), 40);
    EXPECT_LE(ColourDistance(pixels.At(1, 50), WHITE), 40);
    EXPECT_LE(ColourDistance(pixels.At(50, 1), RGB(0, 255, 255)), 40);
    EXPECT_EQ(pixels.At(101, 51), GREY);

    // A reference holds no pixels: any size is kept as it is.
    for (DWORD side : {0u, 4097u, 0xFFFFFFFFu}) {
        CRemoteImage any(&manager);
        // Width and height always add up to 0xFFFFFFFF, so the cases include 0 by 0xFFFFFFFF and
        // 0xFFFFFFFF by 0; each is kept unchanged.
        ASSERT_TRUE(any.Create(&screen, 1, side, 0xFFFFFFFF - side, FALSE)) << side;
        EXPECT_EQ(any.GetWidth(), side);
        EXPECT_EQ(any.GetHeight(), 0xFFFFFFFF - side);
        EXPECT_EQ(any.GetColour(), nullptr);
    }

    // One gradient serves every reference.
    CRemoteImage* gradient = manager.GetGradientImage(&screen);
    EXPECT_EQ(manager.GetGradientImage(&screen), gradient);
    EXPECT_EQ(gradient->GetWidth(), 1024u);
    // The shared gradient itself is a 1024-wide image of kind KIND_PIXELS, the same object on
    // every call.
    EXPECT_EQ(gradient->GetKind(), (DWORD)CRemoteImage::KIND_PIXELS);
}

TEST(CRemoteImageManager, ObjectsAreKeptByIdUntilRemovedOrDeletedAll) {
    CClientDC screen(nullptr);
    CRemoteImageManager manager;
    // Ids 0 and 0xFFFFFFFF cover both ends of the DWORD range.
    for (DWORD id : {0u, 7u, 0xFFFFFFFFu}) {
        // Images and fonts are made with new and passed to AddImage and AddFont; the test never
        // deletes them itself.
        CRemoteImage* image = new CRemoteImage(&manager);
        image->m_id = id;
        manager.AddImage(image);
        CRemoteFont* font = new CRemoteFont;
        font->m_id = id;
        manager.AddFont(font);
    }
    EXPECT_EQ(manager.FindImage(7)->m_id, 7u);
    EXPECT_EQ(manager.FindFont(0xFFFFFFFF)->m_id, 0xFFFFFFFFu);
    EXPECT_EQ(manager.FindImage(8), nullptr);
    manager.RemoveImage(8); // unknown: nothing
    manager.RemoveImage(7);
    EXPECT_EQ(manager.FindImage(7), nullptr);
    EXPECT_NE(manager.FindFont(7), nullptr); // images and fonts have separate ids
    manager.RemoveFont(7);
    EXPECT_EQ(manager.FindFont(7), nullptr);

    CRemoteImage* gradient = manager.GetGradientImage(&screen);
    ASSERT_NE(gradient, nullptr);
    // DeleteAll empties both tables, here after the gradient image has also been made.
    manager.DeleteAll();
    EXPECT_EQ(manager.FindImage(0), nullptr);
    EXPECT_EQ(manager.FindFont(0), nullptr);
}
