#include "layout/XLMWindow.h"

// The native build has no windows: every window is missing and every call does nothing.
HWND XLMWindowHandle(const CWnd*) {
    return nullptr;
}
HWND XLMScrollBarHandle(const CScrollBar*) {
    return nullptr;
}
void XLMGetClientRect(const CWnd*, RECT* rc) {
    *rc = RECT{0, 0, 0, 0};
}
void XLMMoveWindow(CWnd*, const RECT&) {}
void XLMShowWindow(CWnd*, BOOL) {}
void XLMSetScrollRange(CWnd*, int, int, int) {}
