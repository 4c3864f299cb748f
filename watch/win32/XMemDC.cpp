/*
 * Double-buffers drawing on a target DC. The constructor covers an area with a memory DC and
 * bitmap that copy the target's mapping mode and extents, and the destructor blits the area back.
 * A printing target is drawn on directly.
 */
#include "watch/win32/XMemDC.h"

CXMemDC::CXMemDC(CDC* target, const CRect* area) : targetDC(target) {
    offscreen = !target->IsPrinting();
    if (area) {
        rect = *area;
    } else {
        target->GetClipBox(&rect);
    }
    if (offscreen) {
        CreateCompatibleDC(target);
        ::LPtoDP(target->m_hDC, (LPPOINT)&rect, 2);
        // The bitmap is sized in device pixels; the rect then returns to logical units, and the
        // window origin maps its top-left to the bitmap's 0, 0.
        bitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height());
        oldBitmap = SelectObject(&bitmap);
        ::SetMapMode(m_hDC, ::GetMapMode(target->m_hDC));
        SIZE extent;
        ::GetWindowExtEx(target->m_hDC, &extent);
        ::SetWindowExtEx(m_hDC, extent.cx, extent.cy, nullptr);
        ::GetViewportExtEx(target->m_hDC, &extent);
        ::SetViewportExtEx(m_hDC, extent.cx, extent.cy, nullptr);
        ::DPtoLP(target->m_hDC, (LPPOINT)&rect, 2);
        ::SetWindowOrgEx(m_hDC, rect.left, rect.top, nullptr);
    } else {
        Attach(target->m_hDC);
        m_bPrinting = target->m_bPrinting;
    }
    FillSolidRect(&rect, target->GetBkColor());
}

CXMemDC::~CXMemDC() {
    if (offscreen) {
        targetDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), this, rect.left, rect.top, SRCCOPY);
        if (oldBitmap) {
            SelectObject(oldBitmap);
        }
        // The bitmap member and then the memory DC itself are deleted after this body.
    } else {
        Detach(); // borrowed from the target
    }
}
