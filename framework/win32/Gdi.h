// GDI wrappers: CGdiObject and its kinds, CDC and the window DCs. Each owns its handle unless it was made by
// FromHandle or Attach-ed for the length of a call.
#pragma once

#include "framework/String.h"
#include "framework/win32/Types.h"

class CWnd;

// Base for owned GDI handles: the destructor deletes m_hObject unless Detach took it first.
// Copying is deleted so that two copies cannot delete the same handle.
class CGdiObject {
public:
    // Null means the wrapper is empty; each Create method of these classes fills it through
    // Attach.
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    // Virtual so that deleting a derived wrapper through this base, as the temporary list does,
    // runs the whole destructor chain.
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Returns FALSE when the object already holds a handle or when h is null, so a failed Create,
    // or a Create on a filled object, returns FALSE.
    BOOL Attach(HGDIOBJ h) {
        if (m_hObject || !h) {
            return FALSE;
        }
        m_hObject = h;
        return TRUE;
    }
    // Hands over ownership: returns the handle and empties the wrapper, so its destructor deletes
    // nothing.
    HGDIOBJ Detach() {
        HGDIOBJ h = m_hObject;
        m_hObject = nullptr;
        return h;
    }
    // Returns FALSE when empty; otherwise returns the result of ::DeleteObject, and the wrapper is
    // emptied either way.
    BOOL DeleteObject() {
        if (!m_hObject) {
            return FALSE;
        }
        BOOL ok = ::DeleteObject(Detach());
        return ok;
    }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Fills out with at most size bytes describing the handle; returns the number of bytes
    // written, or 0 on failure.
    int GetObject(int size, void* out) const { return ::GetObjectA(m_hObject, size, out); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // If creation fails, the pen stays empty, so check m_hObject afterwards.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    operator HPEN() const { return (HPEN)m_hObject; }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // If creation fails, the brush stays empty.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
};

// Temporary wrappers for handles the caller does not own (what SelectObject returns); valid until the next idle
// time of the message loop.
void AfxDeleteTempGdiObjects();
// TRUE while any temporary wrapper exists.
BOOL AfxHasTempGdiObjects();

class CFont : public CGdiObject {
public:
    // Returns a temporary wrapper shared by every caller asking for the same handle, including
    // SelectObject's font results; it must not be deleted and lasts only until
    // AfxDeleteTempGdiObjects.
    static CFont* FromHandle(HFONT h);

    BOOL CreateFontIndirect(const LOGFONTA* lf) { return Attach(::CreateFontIndirectA(lf)); }
    // Size in tenths of a point, for the given DC (the screen when NULL).
    BOOL CreatePointFont(int pointSizeTenths, LPCTSTR faceName, class CDC* dc = nullptr);
    // Reads lf->lfHeight as tenths of a point and leaves the caller's record unchanged; the other
    // fields pass through as given.
    BOOL CreatePointFontIndirect(const LOGFONTA* lf, class CDC* dc = nullptr);
    int GetLogFont(LOGFONTA* lf) const { return GetObject(sizeof *lf, lf); }
    operator HFONT() const { return (HFONT)m_hObject; }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
    BOOL CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::CreateBitmap(w, h, planes, bitsPerPixel, bits));
    }
    // Loads from the executable's own resources, whatever module the dialogs use.
    BOOL LoadBitmap(UINT id) {
        return Attach(::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
    }
    // Reads the pixel size stored in the bitmap itself, not a dimension set with
    // SetBitmapDimensionEx; returns zero by zero when empty.
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
    BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
        return Attach(::CreatePolygonRgn(points, count, mode));
    }
    // Writes a combined with b, using mode, into this region, which must already hold a region
    // (for example one from CreateRectRgn(0, 0, 0, 0)); returns the region type, or ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn((HRGN)m_hObject, a ? (HRGN)a->m_hObject : nullptr, b ? (HRGN)b->m_hObject : nullptr,
                            mode);
    }
    // Reshapes the existing region in place; no new handle is made.
    BOOL SetRectRgn(int l, int t, int r, int b) { return ::SetRectRgn((HRGN)m_hObject, l, t, r, b); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    operator HRGN() const { return (HRGN)m_hObject; }
};

// Holds m_hDC the way CGdiObject holds its handle, but the destructor frees it with DeleteDC.
class CDC {
public:
    HDC m_hDC = nullptr;
    BOOL m_bPrinting = FALSE; // set by whoever hands the DC to a printer

    CDC() = default;
    // Deletes a DC it still holds (one made by CreateCompatibleDC); window DCs detach theirs first.
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Same rules as CGdiObject::Attach; the window DC constructors rely on them, so m_hDC stays
    // null when the system hands back no DC.
    BOOL Attach(HDC hdc) {
        if (m_hDC || !hdc) {
            return FALSE;
        }
        m_hDC = hdc;
        return TRUE;
    }
    HDC Detach() {
        HDC h = m_hDC;
        m_hDC = nullptr;
        return h;
    }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL IsPrinting() const { return m_bPrinting; }
    operator HDC() const { return m_hDC; }

    // A null dc gives a memory DC compatible with the screen.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    // Returns FALSE when empty; otherwise deletes the DC and empties the object.
    BOOL DeleteDC();

    // Selection returns the object that was selected before, as a temporary wrapper the caller must not delete.
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Stock objects need no deleting, so the previous handle is returned unwrapped.
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
    // A null region removes the clipping region.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? (HRGN)rgn->m_hObject : nullptr); }
    int SelectClipRgn(CRgn* rgn, int mode) {
        return ::ExtSelectClipRgn(m_hDC, rgn ? (HRGN)rgn->m_hObject : nullptr, mode);
    }
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    // Returns the region type and stores in r the smallest rectangle around the visible area.
    int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
    // Returns a level that RestoreDC accepts; a negative argument to RestoreDC counts back from
    // the latest save.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    // Returns the previous origin; the new origin applies to brushes selected into the DC after
    // this call.
    CPoint SetBrushOrg(int x, int y) {
        POINT old = {};
        ::SetBrushOrgEx(m_hDC, x, y, &old);
        return CPoint(old);
    }
    CPoint SetViewportOrg(int x, int y) {
        POINT old = {};
        ::SetViewportOrgEx(m_hDC, x, y, &old);
        return CPoint(old);
    }

    void FillSolidRect(LPCRECT r, COLORREF color);
    void FillSolidRect(int x, int y, int w, int h, COLORREF color);
    int FillRect(LPCRECT r, CBrush* brush) { return ::FillRect(m_hDC, r, brush ? (HBRUSH)brush->m_hObject : nullptr); }
    // Both rgn and brush are dereferenced here and must not be null, unlike FillRect, which passes
    // a null brush through.
    BOOL FillRgn(CRgn* rgn, CBrush* brush) { return ::FillRgn(m_hDC, (HRGN)rgn->m_hObject, (HBRUSH)brush->m_hObject); }
    void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, (HBRUSH)brush->m_hObject); }
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    // Outlines with the selected pen and fills with the selected brush.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    // Returns the previous current position; LineTo draws from it to the given point, leaves out
    // the end pixel and moves the position there.
    CPoint MoveTo(int x, int y) {
        POINT old = {};
        ::MoveToEx(m_hDC, x, y, &old);
        return CPoint(old);
    }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    // Returns the colour actually set, which may differ from c; SetPixelV returns only success.
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIconEx(int x, int y, HICON icon, int w, int h) {
        return ::DrawIconEx(m_hDC, x, y, icon, w, h, 0, nullptr, DI_NORMAL);
    }
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    BOOL DrawFocusRect(LPCRECT r) { return ::DrawFocusRect(m_hDC, r); }

    // A null source passes a null DC, which suits only raster operations that do not read a
    // source.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    BOOL MaskBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, CBitmap& mask, int mx, int my, DWORD rop) {
        return ::MaskBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, (HBITMAP)mask.m_hObject, mx, my,
                         rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

    // length counts characters; the text need not end in a NUL.
    BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    // dx, when given, holds the advance of each character.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCTSTR text, UINT length, const INT* dx = nullptr) {
        return ::ExtTextOutA(m_hDC, x, y, options, r, text, length, dx);
    }
    // A length of -1 takes NUL-terminated text; with DT_CALCRECT, r is adjusted and nothing is
    // drawn.
    int DrawText(LPCTSTR text, int length, LPRECT r, UINT format) {
        return ::DrawTextA(m_hDC, text, length, r, format);
    }
    int DrawText(const CString& text, LPRECT r, UINT format) { return DrawText(text, text.GetLength(), r, format); }
    CSize GetTextExtent(LPCTSTR text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRICA* tm) const { return ::GetTextMetricsA(m_hDC, tm); }
};

// Borrows the DC from BeginPaint for the object's lifetime, and m_ps receives the area to repaint;
// it belongs inside WM_PAINT handling.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps = {};

private:
    // Kept so that EndPaint in the destructor gets the same window that BeginPaint used.
    HWND m_hWnd;
};

// Borrows the client-area DC of the window, or the screen DC when the window is null, and releases
// it on destruction.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    // Release needs the window the DC was fetched for.
    HWND m_hWnd;
};

// Borrows a DC for the whole window, frame and caption included, and releases it on destruction.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};
