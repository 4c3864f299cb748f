/*
 * Creates wrappers for GDI handles the caller does not own, and holds the out-of-line parts of the
 * font, bitmap and DC classes. Handles returned by SelectObject or CFont::FromHandle get one
 * wrapper per handle and kind, kept in an owning list plus a lookup map for that kind.
 * AfxDeleteTempGdiObjects detaches and frees all of them. The window DC classes attach a system DC
 * for their lifetime and hand it back in their destructors.
 */
#include "framework/win32/Gdi.h"

#include "framework/win32/Wnd.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {
std::vector<std::unique_ptr<CGdiObject>>& TempObjects() {
    // Owns every temporary wrapper; the maps below only point into it.
    static std::vector<std::unique_ptr<CGdiObject>> objects;
    return objects;
}

} // namespace

namespace {
struct TempMaps {
    // There is one map per kind, so one handle looked up as a font and as a pen gets separate
    // wrappers, each of the right type.
    std::unordered_map<HGDIOBJ, CGdiObject*> fonts, pens, brushes, bitmaps;
};
TempMaps& Maps() {
    static TempMaps maps;
    return maps;
}
// Returns the existing wrapper for h or makes a new one; a null handle gives null, so a failed
// selection returns null.
template <typename T> T* Temp(std::unordered_map<HGDIOBJ, CGdiObject*>& map, HGDIOBJ h) {
    if (!h) {
        return nullptr;
    }
    auto it = map.find(h);
    if (it != map.end()) {
        return static_cast<T*>(it->second);
    }
    auto object = std::make_unique<T>();
    object->m_hObject = h;
    T* raw = object.get();
    TempObjects().push_back(std::move(object));
    map[h] = raw;
    return raw;
}
} // namespace

void AfxDeleteTempGdiObjects() {
    for (auto& object : TempObjects()) {
        object->Detach(); // not ours to delete
    }
    // Clearing the list destroys the now-empty wrappers, which delete nothing; the maps are
    // cleared as well so no stale pointer is found later.
    TempObjects().clear();
    Maps().fonts.clear();
    Maps().pens.clear();
    Maps().brushes.clear();
    Maps().bitmaps.clear();
}

BOOL AfxHasTempGdiObjects() {
    return TempObjects().empty() ? FALSE : TRUE;
}

CFont* CFont::FromHandle(HFONT h) { return Temp<CFont>(Maps().fonts, h); }

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCTSTR faceName, CDC* dc) {
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // lfHeight holds tenths of a point here; CreatePointFontIndirect converts it.
    lf.lfHeight = pointSizeTenths;
    if (faceName) {
        lstrcpynA(lf.lfFaceName, faceName, LF_FACESIZE);
    }
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* source, CDC* dc) {
    // lfHeight holds tenths of a point: convert to the DC's logical units, as a character height.
    LOGFONTA lf = *source;
    HDC hdc = dc && dc->m_hDC ? dc->m_hDC : ::GetDC(nullptr);
    // Example: at 96 pixels per inch and 120 tenths (12 pt), MulDiv(96, 120, 720) gives 16 device
    // pixels; subtracting the converted origin makes the result independent of where the window
    // origin sits.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hdc, LOGPIXELSY), lf.lfHeight, 720)};
    ::DPtoLP(hdc, &pt, 1);
    POINT origin = {0, 0};
    ::DPtoLP(hdc, &origin, 1);
    lf.lfHeight = -abs((int)(pt.y - origin.y));
    // Only the screen DC fetched above is released; a caller's DC is left alone.
    if (!(dc && dc->m_hDC)) {
        ::ReleaseDC(nullptr, hdc);
    }
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}

CSize CBitmap::GetBitmapDimension() const {
    BITMAP bm = {};
    // Returns zero by zero when there is no bitmap or when GetObjectA fails.
    if (!m_hObject || !::GetObjectA(m_hObject, sizeof bm, &bm)) {
        return CSize(0, 0);
    }
    return CSize(bm.bmWidth, bm.bmHeight);
}

CDC::~CDC() {
    if (m_hDC) {
        ::DeleteDC(m_hDC);
    }
    m_hDC = nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) {
        return FALSE;
    }
    return ::DeleteDC(Detach());
}

CPen* CDC::SelectObject(CPen* pen) {
    return Temp<CPen>(Maps().pens, ::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return Temp<CBrush>(Maps().brushes, ::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font) {
    return Temp<CFont>(Maps().fonts, ::SelectObject(m_hDC, font ? font->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return Temp<CBitmap>(Maps().bitmaps, ::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF color) {
    RECT r = {x, y, x + w, y + h};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    int x = r->left, y = r->top, w = r->right - r->left, h = r->bottom - r->top;
    // For a 10 by 5 rectangle at the origin, the top strip covers x 0 to 8 and the left strip
    // covers y 0 to 3; the last two calls use negative sizes, measured back from the right and
    // bottom edges.
    FillSolidRect(x, y, w - 1, 1, topLeft);
    FillSolidRect(x, y, 1, h - 1, topLeft);
    FillSolidRect(x + w, y, -1, h, bottomRight);
    FillSolidRect(x, y + h, w, -1, bottomRight);
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const {
    SIZE size = {0, 0};
    // Null text or a length that is not positive gives zero by zero without calling GDI.
    if (text && length > 0) {
        ::GetTextExtentPoint32A(m_hDC, text, length, &size);
    }
    return CSize(size);
}

// EndPaint runs in the destructor, and the DC is detached afterwards so ~CDC does not delete a DC
// that BeginPaint lent out.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// A null window gets the screen DC; the destructor releases it with the same handle and detaches
// it first so ~CDC skips DeleteDC.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() {
    if (m_hDC) {
        ::ReleaseDC(m_hWnd, Detach());
    }
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() {
    if (m_hDC) {
        ::ReleaseDC(m_hWnd, Detach());
    }
}
