/*
 * Builds a memory context whose bitmap covers a rectangle of a source context in device pixels
 * while drawing in the source's logical coordinates. For a printing source it instead borrows the
 * source's context and detaches it on destruction.
 */
#include "display/win32/OffscreenMemDC.h"

#include <cstdlib>

COffscreenMemDC::COffscreenMemDC(CDC* source, const RECT* rect) : m_pDC(source), m_bMemDC(!source->IsPrinting()) {
    Make(source, rect, nullptr);
}

COffscreenMemDC::COffscreenMemDC(CDC* source, const BITMAPINFO* format)
    : m_pDC(source), m_bMemDC(!source->IsPrinting()) {
    const RECT rect = {0, 0, format->bmiHeader.biWidth, std::abs(format->bmiHeader.biHeight)};
    Make(source, &rect, format);
}

void COffscreenMemDC::Make(CDC* source, const RECT* rect, const BITMAPINFO* format) {
    if (rect) {
        m_rect = *rect;
    } else {
        source->GetClipBox(&m_rect);
    }
    if (!m_bMemDC) {
        m_bPrinting = source->m_bPrinting;
        m_hDC = source->m_hDC;
        return;
    }
    if (!CreateCompatibleDC(source)) {
        return;
    }
    ::LPtoDP(source->m_hDC, (POINT*)&m_rect, 2);
    const BOOL made =
        format ? m_bitmap.Attach(::CreateDIBSection(source->m_hDC, format, DIB_RGB_COLORS, &m_bits, nullptr, 0))
               : m_bitmap.CreateCompatibleBitmap(source, m_rect.Width(), m_rect.Height());
    if (made) {
        m_oldBitmap = SelectObject(m_bitmap.m_hObject);
    }
    ::SetMapMode(m_hDC, ::GetMapMode(source->m_hDC));
    SIZE extent;
    ::GetWindowExtEx(source->m_hDC, &extent);
    ::SetWindowExtEx(m_hDC, extent.cx, extent.cy, nullptr);
    ::GetViewportExtEx(source->m_hDC, &extent);
    ::SetViewportExtEx(m_hDC, extent.cx, extent.cy, nullptr);
    ::DPtoLP(source->m_hDC, (POINT*)&m_rect, 2);
    ::SetWindowOrgEx(m_hDC, m_rect.left, m_rect.top, nullptr);
}

COffscreenMemDC::~COffscreenMemDC() {
    if (!m_bMemDC) {
        Detach(); // the source's context, not ours to close
        return;
    }
    // The old bitmap goes back into the context, so the bitmap member is no longer selected when
    // it is deleted.
    if (m_hDC && m_oldBitmap) {
        SelectObject(m_oldBitmap);
    }
    // The bitmap member is deleted before the base deletes the memory context.
}
