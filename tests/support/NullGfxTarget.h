// A drawing target that draws nothing, over a surface of the given size with every image 64 x 48 and every font
// present: a base for targets that look at only a few calls, and a floor for timing the interpreter.
#pragma once

#include "display/GfxCommands.h"

class NullGfxTarget : public CGfxTarget {
public:
    explicit NullGfxTarget(SIZE size = SIZE{1024, 768}) : m_size(size) {}

    SIZE GetClientSize() override { return m_size; }
    SIZE GetSurfaceSize() override { return m_size; }
    void EndFrame() override {}
    void SetPixel(int, int, COLORREF) override {}
    void Line(int, int, int, int, COLORREF) override {}
    void FillRect(const RECT&, COLORREF) override {}
    void Text(int, COLORREF, const RECT&, int, int, const char*, int) override {}
    BOOL GetImageSize(DWORD, DWORD* w, DWORD* h) override {
        *w = 64;
        *h = 48;
        return TRUE;
    }
    BOOL HasFont(DWORD) override { return TRUE; }
    BOOL SetClip(const RECT&) override { return TRUE; }
    void ClearClip() override {}
    void TileImage(DWORD, const RECT&, int, int) override {}
    void DrawImageStretched(DWORD, int, int, int, int) override {}
    void DrawFontText(DWORD, int, int, const char*, COLORREF) override {}
    void ImageMissing(DWORD) override {}
    void FontMissing(DWORD) override {}

protected:
    SIZE m_size;
};
