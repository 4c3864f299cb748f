// The few window calls the portable layout objects make (a scrolling column's scroll bar, the dialog's client
// area). layout/win32 makes them on real windows; the native build's stand-ins (layout/posix) know no window.
#pragma once

#include "framework/WinTypes.h"

class CWnd;
class CScrollBar;

// NULL for a NULL object or one without a live window.
HWND XLMWindowHandle(const CWnd* wnd);
HWND XLMScrollBarHandle(const CScrollBar* bar);
// All 0 without a window.
void XLMGetClientRect(const CWnd* wnd, RECT* rc);
void XLMMoveWindow(CWnd* wnd, const RECT& rc);
void XLMShowWindow(CWnd* wnd, BOOL show);
// Range 0..max, page and position of a scroll bar control, redrawn.
void XLMSetScrollRange(CWnd* wnd, int max, int page, int pos);
