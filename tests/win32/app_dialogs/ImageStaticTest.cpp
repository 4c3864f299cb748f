/*
 * Checks how CImageStatic draws the 121 by 121 header bitmap in a picture control of a chosen
 * size. SetUp captures the bitmap resource's own pixels. Show builds a popup holding a subclassed
 * SS_BITMAP | SS_CENTERIMAGE control and captures what it painted. ShowsHeaderAt then compares the
 * two at an expected offset, which is half the size difference in each direction.
 */
#include "app/win32/ImageStatic.h"
#include "resources/resource.h"
#include "support/win32/ScreenCapture.h"

#include <gtest/gtest.h>

namespace {
// A visible top-level window holding one picture control of the given client size at (0, 0).
class ImageStaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every offset the tests expect is worked out from this 121 by 121 size, so a changed
        // resource fails here rather than in the pixel comparisons.
        ASSERT_TRUE(CaptureBitmapResource(header_));
        ASSERT_EQ(121, header_.width);
        ASSERT_EQ(121, header_.height);
    }
    void TearDown() override {
        if (::IsWindow(frame_)) {
            ::DestroyWindow(frame_);
        }
    }
    // Each test must call this once before reading shot_; TearDown destroys frame_, and the child
    // control goes with it.
    void Show(int width, int height) {
        frame_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 20, 20, width, height, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(frame_);
        HWND child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, 0, 0, width,
                                       height, frame_, (HMENU)IDC_HEADER_PICTURE, nullptr, nullptr);
        // Subclassing before UpdateWindow makes CImageStatic do the first paint, so the capture
        // shows its drawing and not the plain static control's.
        ASSERT_TRUE(picture_.SubclassWindow(child));
        ::UpdateWindow(frame_);
        ASSERT_TRUE(CaptureWindowClient(picture_.m_hWnd, shot_));
    }
    static bool CaptureBitmapResource(CCapturedImage& image) {
        HBITMAP bitmap = (HBITMAP)::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_HEADER), IMAGE_BITMAP,
                                               0, 0, LR_CREATEDIBSECTION);
        // With no bitmap, CaptureBitmap is never called and the result is false.
        bool ok = bitmap && CaptureBitmap(bitmap, image);
        ::DeleteObject(bitmap);
        return ok;
    }
    // The first column, row by row, whose pixel differs from the header picture at (x - dx, y - dy).
    ::testing::AssertionResult ShowsHeaderAt(int dx, int dy) const {
        for (int y = 0; y < shot_.height; ++y) {
            for (int x = 0; x < shot_.width; ++x) {
                COLORREF want = header_.At(x - dx, y - dy);
                // Outside the header's bounds At gives CLR_INVALID, so those pixels must show the
                // control's own background colour.
                if (want == CLR_INVALID) {
                    want = CImageStatic::kBackground;
                }
                if (shot_.At(x, y) != want) {
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << std::hex
                                                         << shot_.At(x, y) << ", expected 0x" << want;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    HWND frame_ = nullptr;
    CImageStatic picture_;
    CCapturedImage header_;
    CCapturedImage shot_;
};

TEST_F(ImageStaticTest, WiderControlCentresThePictureBetweenGreyBands) {
    Show(200, 121);
    // (200 - 121) / 2 = 39: the picture covers x = 39 to 159.
    EXPECT_TRUE(ShowsHeaderAt(39, 0));
    // x = 38 and x = 160 are the first columns on either side of the picture, sampled halfway
    // down.
    EXPECT_EQ(CImageStatic::kBackground, shot_.At(38, 60));
    EXPECT_EQ(CImageStatic::kBackground, shot_.At(160, 60));
    shot_.SaveBmp(ArtefactPath("picture-200x121.bmp"));
}

TEST_F(ImageStaticTest, LargerControlHasAnEvenBackground) {
    Show(300, 200);
    // (300 - 121) / 2 = 89 and (200 - 121) / 2 = 39, so background shows on all four sides.
    EXPECT_TRUE(ShowsHeaderAt(89, 39));
}

TEST_F(ImageStaticTest, SmallerControlShowsTheMiddleOfThePicture) {
    // Odd differences round toward zero: (81 - 121) / 2 = -20, (60 - 121) / 2 = -30.
    Show(81, 60);
    EXPECT_TRUE(ShowsHeaderAt(-20, -30));
}
} // namespace
