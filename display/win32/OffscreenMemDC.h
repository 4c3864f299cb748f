// COffscreenMemDC: a persistent memory drawing surface made for a source device context over a rectangle of it,
// drawn in the source's logical coordinates. For a printing source it draws straight into the source. It never
// copies itself back: its users BitBlt it where they want it.
#pragma once

#include "framework/win32/Afx.h"

class COffscreenMemDC : public CDC {
public:
    // Over rect (the source's logical coordinates), or the source's clip box when rect is NULL. The new
    // bitmap's pixels are not set.
    explicit COffscreenMemDC(CDC* source, const RECT* rect = nullptr);
    // Over (0, 0) to the format's size, holding a new DIB section of that format (a negative height is top-down)
    // whose bits GetBits gives; they come zero-filled from the system. No bits for a printing source.
    COffscreenMemDC(CDC* source, const BITMAPINFO* format);
    ~COffscreenMemDC() override;

    // FALSE when the memory context or its bitmap could not be made.
    BOOL IsValid() const { return m_hDC && (!m_bMemDC || m_bitmap.m_hObject); }
    HBITMAP GetBitmap() const { return (HBITMAP)m_bitmap.m_hObject; }
    void* GetBits() const { return m_bits; }

    CBitmap m_bitmap;
    // The bitmap the memory context held before; a handle, since selection wrappers last only until idle time.
    HGDIOBJ m_oldBitmap = nullptr;
    CDC* m_pDC;
    CRect m_rect;
    BOOL m_bMemDC;
    void* m_bits = nullptr; // a DIB section's pixels

private:
    void Make(CDC* source, const RECT* rect, const BITMAPINFO* format);
};
