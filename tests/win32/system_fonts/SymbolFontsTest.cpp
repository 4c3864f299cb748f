// The faces Windows draws its own symbols with: Marlett for the caption buttons (and on Windows the arrows and check
// marks), Symbol for rich edit's bullets. Wine takes them from its fonts package, and in a prefix without them it
// draws letters of a text face instead: "r" for the close button's cross, "0" and "1" for minimise and maximise.
#include "support/win32/SurfacePixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>

using testsupport::SurfacePixels;

namespace {
int CountFamilies(HDC dc, const wchar_t* face) {
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    int families = 0;
    ::EnumFontFamiliesExW(
        dc, &lf,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) -> int {
            ++*reinterpret_cast<int*>(count);
            return 1;
        },
        reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

// The face GDI gives for a font asked for by name.
std::wstring SelectedFace(HDC dc, const wchar_t* face) {
    HFONT font = ::CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ old = ::SelectObject(dc, font);
    wchar_t selected[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, selected);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return selected;
}

// Pixels nearer the button text's colour than the button face's.
bool IsInk(COLORREF c) {
    auto distance = [c](COLORREF to) {
        return abs(GetRValue(c) - GetRValue(to)) + abs(GetGValue(c) - GetGValue(to)) +
               abs(GetBValue(c) - GetBValue(to));
    };
    return distance(::GetSysColor(COLOR_BTNTEXT)) < distance(::GetSysColor(COLOR_BTNFACE));
}
} // namespace

TEST(SymbolFonts, EnumerateAndSelectByTheirNames) {
    HDC screen = ::GetDC(nullptr);
    for (const wchar_t* face : {L"Marlett", L"Symbol"}) {
        const std::string name(face, face + wcslen(face));
        EXPECT_GT(CountFamilies(screen, face), 0) << name << " does not enumerate";
        EXPECT_EQ(SelectedFace(screen, face), face) << "asking for " << name << " gives another face";
    }
    ::ReleaseDC(nullptr, screen);
}

// The close button's cross is the same mirrored left to right and top to bottom, which no letter "r" is.
TEST(SymbolFonts, TheCloseButtonShowsACross) {
    for (int size : {16, 32}) {
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size, size);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT button = {0, 0, size, size};
        const BOOL drawn = ::DrawFrameControl(dc, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
        const SurfacePixels pixels(dc, 0, 0, size, size);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
        ASSERT_TRUE(drawn);

        // Inside the button's raised edge, which is dark on two sides only.
        const int edge = 2;
        int ink = 0, unlikeAcross = 0, unlikeDown = 0;
        std::string map;
        for (int y = edge; y < size - edge; ++y) {
            for (int x = edge; x < size - edge; ++x) {
                const bool here = IsInk(pixels.At(x, y));
                ink += here;
                unlikeAcross += here != IsInk(pixels.At(size - 1 - x, y));
                unlikeDown += here != IsInk(pixels.At(x, size - 1 - y));
                map += here ? '#' : '.';
            }
            map += '\n';
        }
        // A tolerance for rasterising: a cross on a grid of even size may be off by a pixel here and there.
        SCOPED_TRACE("a button of " + std::to_string(size) + " pixels:\n" + map);
        EXPECT_GT(ink, size / 2);
        EXPECT_LE(unlikeAcross, ink / 8);
        EXPECT_LE(unlikeDown, ink / 8);
    }
}
