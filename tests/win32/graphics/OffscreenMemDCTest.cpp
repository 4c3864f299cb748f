/*
 * Checks COffscreenMemDC three ways. Given a rectangle of a screen context, it draws in the
 * source's logical coordinates into a bitmap the size of that rectangle. Given only a context, it
 * covers the source's clip box and, once destroyed, leaves the source's selected bitmap and pixels
 * untouched. Over a printing source it draws directly into the source's own context.
 */
#include "TestSurface.h"

#include <gtest/gtest.h>

TEST(COffscreenMemDC, DrawsInTheSourcesLogicalCoordinatesOverItsRectangle) {
    CClientDC screen(nullptr);
    CRect rect(10, 20, 50, 60);
    COffscreenMemDC surface(&screen, &rect);
    ASSERT_TRUE(surface.IsValid());
    BITMAP bm = {};
    // GetObjectA returns the bytes written and zero on failure, so this also fails when the handle
    // is not a bitmap.
    ASSERT_TRUE(::GetObjectA(surface.GetBitmap(), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 40);
    EXPECT_EQ(bm.bmHeight, 40);
    surface.FillSolidRect(&rect, RGB(0, 0, 0));
    surface.FillSolidRect(10, 20, 1, 1, RGB(255, 0, 0));
    surface.FillSolidRect(49, 59, 1, 1, RGB(0, 0, 255));
    // Bitmap pixel (0, 0) sits at logical (10, 20), so indices 0 and 39 land on the rectangle's
    // first and last pixels filled above.
    SurfacePixels pixels(surface.m_hDC, 10, 20, 40, 40); // read in logical coordinates too
    EXPECT_EQ(pixels.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixels.At(39, 39), RGB(0, 0, 255));
    EXPECT_EQ(pixels.At(1, 1), RGB(0, 0, 0));
}

TEST(COffscreenMemDC, CoversTheClipBoxAndLeavesItsSourceAsItWas) {
    TestSurface source(30, 20, RGB(9, 9, 9));
    HGDIOBJ sourceBitmap = ::GetCurrentObject(source.dc.m_hDC, OBJ_BITMAP);
    {
        COffscreenMemDC surface(&source.dc);
        ASSERT_TRUE(surface.IsValid());
        EXPECT_EQ(surface.m_rect, CRect(0, 0, 30, 20));
        HGDIOBJ before = surface.m_oldBitmap;
        EXPECT_NE(before, nullptr);
        EXPECT_EQ(::GetCurrentObject(surface.m_hDC, OBJ_BITMAP), surface.GetBitmap());
        surface.FillSolidRect(0, 0, 30, 20, RGB(200, 0, 0));
    }
    // Nothing was copied back on destruction.
    EXPECT_EQ(::GetCurrentObject(source.dc.m_hDC, OBJ_BITMAP), sourceBitmap);
    // A 30 by 20 source holds 600 pixels, and every one must still hold the colour it was created
    // with.
    EXPECT_EQ(source.Read().Count(source.rect, RGB(9, 9, 9)), 600);
}

TEST(COffscreenMemDC, APrintingSourceIsDrawnStraightInto) {
    TestSurface source(8, 8);
    source.dc.m_bPrinting = TRUE;
    {
        COffscreenMemDC surface(&source.dc);
        EXPECT_FALSE(surface.m_bMemDC);
        EXPECT_EQ(surface.m_hDC, source.dc.m_hDC);
        EXPECT_TRUE(surface.IsPrinting());
        surface.FillSolidRect(2, 2, 1, 1, RGB(0, 255, 0));
    }
    source.dc.m_bPrinting = FALSE;
    // The shared context is still open and holds the drawing.
    EXPECT_EQ(source.Read().At(2, 2), RGB(0, 255, 0));
}
