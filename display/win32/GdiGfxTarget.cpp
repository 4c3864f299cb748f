/*
 * Carries out the display's drawing commands on a GDI device context. Each primitive makes its own
 * pen or brush, or selects a built-in font, draws, and then puts back whatever was selected
 * before. Images and fonts are looked up by id in the image manager, and an unknown id draws
 * nothing. The clip is one region member: SetClip replaces any earlier region, and the destructor
 * takes it off the surface.
 */
#include "display/win32/GdiGfxTarget.h"

#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"

CGdiGfxTarget::CGdiGfxTarget(CDC* surface, SIZE surfaceSize, SIZE clientSize, CRemoteImageManager* images,
                             CFont* const* builtinFonts)
    : m_surface(surface), m_surfaceSize(surfaceSize), m_client(clientSize), m_images(images),
      m_builtinFonts(builtinFonts) {}

CGdiGfxTarget::~CGdiGfxTarget() {
    ClearClip();
}

void CGdiGfxTarget::SetPixel(int x, int y, COLORREF colour) {
    m_surface->SetPixelV(x, y, colour);
}

void CGdiGfxTarget::Line(int x1, int y1, int x2, int y2, COLORREF colour) {
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, 0, colour)) {
        return;
    }
    HGDIOBJ previous = m_surface->SelectObject(pen.m_hObject);
    m_surface->MoveTo(x1, y1);
    m_surface->LineTo(x2, y2);
    m_surface->SetPixelV(x2, y2, colour); // LineTo leaves the end point out
    // The old pen is selected back before the CPen destructor deletes this one, so the surface
    // never holds a deleted pen.
    m_surface->SelectObject(previous);
}

void CGdiGfxTarget::FillRect(const RECT& rect, COLORREF colour) {
    CBrush brush;
    if (brush.CreateSolidBrush(colour)) {
        m_surface->FillRect(&rect, &brush);
    }
}

void CGdiGfxTarget::Text(int slot, COLORREF colour, const RECT& clip, int x, int y, const char* text, int length) {
    // A missing font table or a slot outside [0, REMOTE_BUILTIN_FONT_SLOTS) gives no font, and the
    // text is skipped.
    CFont* font = m_builtinFonts && slot >= 0 && slot < REMOTE_BUILTIN_FONT_SLOTS ? m_builtinFonts[slot] : nullptr;
    if (!font || !font->m_hObject) {
        return;
    }
    HGDIOBJ previous = m_surface->SelectObject(font->m_hObject);
    m_surface->SetTextColor(colour);
    m_surface->SetBkMode(TRANSPARENT);
    // ETO_CLIPPED keeps the glyphs inside clip. Only the font is put back afterwards; the text
    // colour and background mode stay as set here.
    m_surface->ExtTextOut(x, y, ETO_CLIPPED, &clip, text, (UINT)length);
    m_surface->SelectObject(previous);
}

BOOL CGdiGfxTarget::GetImageSize(DWORD id, DWORD* width, DWORD* height) {
    CRemoteImage* image = m_images->FindImage(id);
    if (!image) {
        return FALSE;
    }
    *width = image->GetWidth();
    *height = image->GetHeight();
    return TRUE;
}

BOOL CGdiGfxTarget::HasFont(DWORD id) {
    return m_images->FindFont(id) != nullptr;
}

BOOL CGdiGfxTarget::SetClip(const RECT& rect) {
    // Deleting the earlier region first frees m_clip, so CreateRectRgn can attach a new one to it.
    ClearClip();
    if (!m_clip.CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom)) {
        return FALSE;
    }
    if (m_surface->SelectClipRgn(&m_clip) == ERROR) {
        m_clip.DeleteObject();
        return FALSE;
    }
    return TRUE;
}

void CGdiGfxTarget::ClearClip() {
    // m_hObject is set only while a region is selected, so calling this twice (by the caller, then
    // by the destructor) does nothing the second time.
    if (m_clip.m_hObject) {
        m_surface->SelectClipRgn(nullptr);
        m_clip.DeleteObject();
    }
}

void CGdiGfxTarget::TileImage(DWORD id, const RECT& area, int firstX, int firstY) {
    m_images->TileImage(m_surface, m_images->FindImage(id), area, firstX, firstY);
}

void CGdiGfxTarget::DrawImageStretched(DWORD id, int x, int y, int width, int height) {
    if (CRemoteImage* image = m_images->FindImage(id)) {
        image->DrawStretched(m_surface, x, y, width, height);
    }
}

void CGdiGfxTarget::DrawFontText(DWORD id, int x, int y, const char* text, COLORREF colour) {
    if (CRemoteFont* font = m_images->FindFont(id)) {
        font->DrawText(m_surface, x, y, text, colour);
    }
}
