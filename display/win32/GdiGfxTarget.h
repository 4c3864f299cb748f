// CGdiGfxTarget: the graphics commands drawn with GDI onto a display surface, with the display's uploaded images
// and fonts and its built-in fonts. Showing a frame and asking the desk for missing images and fonts are the
// display's: it derives from this class for them.
#pragma once

#include "display/GfxCommands.h"
#include "framework/win32/Afx.h"

class CRemoteImageManager;

class CGdiGfxTarget : public CGfxTarget {
public:
    // builtinFonts: REMOTE_BUILTIN_FONT_SLOTS slots, or NULL.
    CGdiGfxTarget(CDC* surface, SIZE surfaceSize, SIZE clientSize, CRemoteImageManager* images,
                  CFont* const* builtinFonts);
    ~CGdiGfxTarget() override;

    SIZE GetClientSize() override { return m_client; }
    SIZE GetSurfaceSize() override { return m_surfaceSize; }
    void EndFrame() override {}

    void SetPixel(int x, int y, COLORREF colour) override;
    void Line(int x1, int y1, int x2, int y2, COLORREF colour) override;
    void FillRect(const RECT& rect, COLORREF colour) override;
    void Text(int slot, COLORREF colour, const RECT& clip, int x, int y, const char* text, int length) override;

    BOOL GetImageSize(DWORD id, DWORD* width, DWORD* height) override;
    BOOL HasFont(DWORD id) override;
    BOOL SetClip(const RECT& rect) override;
    void ClearClip() override;
    void TileImage(DWORD id, const RECT& area, int firstX, int firstY) override;
    void DrawImageStretched(DWORD id, int x, int y, int width, int height) override;
    void DrawFontText(DWORD id, int x, int y, const char* text, COLORREF colour) override;

    void ImageMissing(DWORD) override {}
    void FontMissing(DWORD) override {}

protected:
    CDC* m_surface;
    SIZE m_surfaceSize;
    SIZE m_client;
    CRemoteImageManager* m_images;
    CFont* const* m_builtinFonts;
    CRgn m_clip;
};
