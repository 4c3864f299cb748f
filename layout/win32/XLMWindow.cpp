/*
 * Thin CWnd helpers that do nothing when given NULL or an object whose window does not exist, so
 * layout code can call them before attaching or after windows are destroyed.
 */
#include "layout/XLMWindow.h"

#include "framework/win32/Afx.h"

HWND XLMWindowHandle(const CWnd* wnd) {
    return wnd && wnd->IsWindow() ? wnd->m_hWnd : nullptr;
}

HWND XLMScrollBarHandle(const CScrollBar* bar) {
    return XLMWindowHandle(bar);
}

// Zeroed first, so a missing window yields an empty rectangle rather than stale values.
void XLMGetClientRect(const CWnd* wnd, RECT* rc) {
    *rc = RECT{0, 0, 0, 0};
    if (XLMWindowHandle(wnd)) {
        wnd->GetClientRect(rc);
    }
}

void XLMMoveWindow(CWnd* wnd, const RECT& rc) {
    if (XLMWindowHandle(wnd)) {
        wnd->MoveWindow(&rc, TRUE);
    }
}

void XLMShowWindow(CWnd* wnd, BOOL show) {
    if (XLMWindowHandle(wnd)) {
        wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

void XLMSetScrollRange(CWnd* wnd, int max, int page, int pos) {
    if (!XLMWindowHandle(wnd)) {
        return;
    }
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = max;
    // nPage is unsigned, so a negative page becomes 0; SB_CTL because wnd is itself a scroll bar
    // control.
    si.nPage = (UINT)(page < 0 ? 0 : page);
    si.nPos = pos;
    wnd->SetScrollInfo(SB_CTL, &si, TRUE);
}
