/*
 * Turns a subclassed static into a link that opens its address through the shell when clicked.
 * Subclassing makes the static report clicks, fills the address and text from each other, builds a
 * plain and an underlined font, sizes the window to its text and adds a tooltip. Hover starts on
 * the first mouse move and ends when a 100 ms timer finds the cursor gone. A click opens only web
 * addresses, through one function pointer shared by all links, and may notify the parent.
 */
#include "app/win32/XHyperLink.h"

#include "app/WebAddress.h"

#include <limits.h>
#include <shellapi.h>

// The message is registered by name, so every window using that name gets the same message value.
const UINT WM_XHYPERLINK_CLICKED = ::RegisterWindowMessageA("WM_XHYPERLINK_CLICKED");

namespace {
const UINT_PTR kToolId = 1;

INT_PTR ShellOpen(LPCTSTR url, int showCmd) {
    return (INT_PTR)::ShellExecuteA(nullptr, "open", url, nullptr, nullptr, showCmd);
}

// There is one pointer for every link in the program; SetShellOpenForTest with null restores the
// shell call.
CXHyperLink::ShellOpenFn g_shellOpen = &ShellOpen;
} // namespace

BEGIN_MESSAGE_MAP(CXHyperLink, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CXHyperLink::CXHyperLink() = default;

CXHyperLink::~CXHyperLink() = default;

void CXHyperLink::SetShellOpenForTest(ShellOpenFn fn) {
    g_shellOpen = fn ? fn : &ShellOpen;
}

void CXHyperLink::PreSubclassWindow() {
    // Without SS_NOTIFY a static is transparent to the mouse and reports no clicks.
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)(GetStyle() | SS_NOTIFY));

    // An empty address takes the window's text, and an empty text then shows the address.
    if (m_strURL.IsEmpty()) {
        CWnd::GetWindowText(m_strURL);
    }
    CString text;
    CWnd::GetWindowText(text);
    if (text.IsEmpty()) {
        SetWindowText(m_strURL);
    }

    // The font falls back from the control's own to two stock fonts. Without any font, both copies
    // stay empty and every font change below is skipped.
    HFONT font = (HFONT)SendMessage(WM_GETFONT);
    if (!font) {
        font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    }
    if (!font) {
        font = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    }
    LOGFONTA lf = {};
    if (font && ::GetObjectA(font, sizeof lf, &lf)) {
        m_StdFont.CreateFontIndirect(&lf);
        lf.lfUnderline = TRUE;
        m_UnderlineFont.CreateFontIndirect(&lf);
    }

    PositionToFit();
    LoadLinkCursor();
    SetUnderline(-1);

    if (m_bToolTip) {
        CRect rect;
        GetClientRect(&rect);
        if (m_ToolTip.Create(this)) {
            // The tool covers the client area as sized by PositionToFit above; SetURL updates its
            // text through the same tool id.
            m_ToolTip.AddTool(this, m_strURL, &rect, kToolId);
        }
    }
    CStatic::PreSubclassWindow();
}

void CXHyperLink::SetURL(CString url) {
    m_strURL = url;
    if (m_hWnd) {
        PositionToFit();
        if (m_ToolTip.m_hWnd) {
            m_ToolTip.UpdateTipText(m_strURL, this, kToolId);
        }
    }
}

void CXHyperLink::SetWindowText(LPCTSTR text) {
    if (!text || !m_hWnd) {
        return;
    }
    // The static paints new text over the old without erasing: clear it first.
    CWnd::SetWindowText("");
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CWnd::SetWindowText(text);
    PositionToFit();
}

void CXHyperLink::SetVisited(BOOL visited) {
    m_bVisited = visited;
    if (m_hWnd) {
        Invalidate(TRUE);
    }
}

void CXHyperLink::SetUnderline(int mode) {
    // Mode 1 keeps the underlined font, -1 underlines only while hovered, and other values never
    // underline; a repeated mode does nothing.
    if (mode == m_nUnderline) {
        return;
    }
    if (m_hWnd) {
        CFont& font = mode == 1 ? m_UnderlineFont : m_StdFont;
        if (font.m_hObject) {
            SendMessage(WM_SETFONT, (WPARAM)font.m_hObject, TRUE);
        }
        Invalidate(TRUE);
    }
    m_nUnderline = mode;
}

void CXHyperLink::SetColors(COLORREF link, COLORREF visited, COLORREF hover) {
    m_crLinkColour = link;
    m_crVisitedColour = visited;
    // kNoColor as the hover colour takes the system highlight colour as it is at this call.
    m_crHoverColour = hover == kNoColor ? ::GetSysColor(COLOR_HIGHLIGHT) : hover;
    if (m_hWnd) {
        Invalidate(TRUE);
    }
}

void CXHyperLink::SetBackgroundColor(COLORREF color) {
    m_crBackground = color;
    // Once a brush exists, CtlColor paints the background with it instead of the null brush.
    m_Brush.DeleteObject();
    m_Brush.CreateSolidBrush(color);
}

void CXHyperLink::SetAutoFit(BOOL autoFit) {
    m_bAdjustToFit = autoFit;
    if (m_hWnd) {
        PositionToFit();
    }
}

void CXHyperLink::SetLinkCursor(HCURSOR cursor) {
    m_hLinkCursor = cursor;
    if (!m_hLinkCursor) {
        LoadLinkCursor();
    }
}

void CXHyperLink::LoadLinkCursor() {
    // Only the system's own hand cursor: no cursor is loaded from another program's files.
    if (!m_hLinkCursor) {
        m_hLinkCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_HAND);
    }
}

void CXHyperLink::PositionToFit() {
    if (!m_hWnd || !m_bAdjustToFit) {
        return;
    }
    CRect windowRect, clientRect;
    GetWindowRect(&windowRect);
    GetClientRect(&clientRect);
    ClientToScreen(&clientRect);
    // Both rectangles are moved into the parent's coordinates, which SetWindowPos takes for a
    // child.
    if (HWND parent = ::GetParent(m_hWnd)) {
        ::MapWindowPoints(nullptr, parent, (LPPOINT)&windowRect, 2);
        ::MapWindowPoints(nullptr, parent, (LPPOINT)&clientRect, 2);
    }

    CString text;
    CWnd::GetWindowText(text);
    SIZE extent = {0, 0};
    if (HDC dc = ::GetDC(m_hWnd)) {
        // The text is measured in the underlined font, the one the hover switches to.
        HGDIOBJ old = m_UnderlineFont.m_hObject ? ::SelectObject(dc, m_UnderlineFont.m_hObject) : nullptr;
        ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
        if (old) {
            ::SelectObject(dc, old);
        }
        ::ReleaseDC(m_hWnd, dc);
    }

    // Size is text extent plus border: text of 60x16 in a 64x20 window with a 60x16 client area
    // gives 64x20.
    int width = extent.cx + (windowRect.Width() - clientRect.Width());
    int height = extent.cy + (windowRect.Height() - clientRect.Height());
    DWORD style = GetStyle();

    if (style & SS_CENTERIMAGE) {
        // When centred vertically, a 30-high window for a 20-high text moves its top down and its
        // bottom up by 5. Otherwise the top stays and the bottom follows.
        int dy = (windowRect.Height() - height) / 2;
        windowRect.top += dy;
        windowRect.bottom -= dy;
    } else {
        windowRect.bottom = windowRect.top + height;
    }

    DWORD align = style & SS_TYPEMASK;
    if (align == SS_CENTER) {
        int dx = (windowRect.Width() - width) / 2;
        windowRect.left += dx;
        windowRect.right -= dx;
    } else if (align == SS_RIGHT) {
        windowRect.left = windowRect.right - width;
    } else {
        windowRect.right = windowRect.left + width;
    }

    ::SetWindowPos(m_hWnd, nullptr, windowRect.left, windowRect.top, windowRect.Width(), windowRect.Height(),
                   SWP_NOZORDER);
}

int CXHyperLink::LaunchURL(LPCTSTR url, int showCmd) {
    // An empty or missing address returns 36 without calling the shell.
    if (!url || !*url) {
        return 36;
    }
    // Anything but a web address could make the shell start a program or open a local file.
    if (!IsWebAddress(url)) {
        return SE_ERR_ACCESSDENIED;
    }
    INT_PTR result = g_shellOpen(url, showCmd);
    // The shell's result is a handle-sized value; any value above 32 is success.
    if (result > 32) {
        // The result is kept within int: a huge value is clamped to INT_MAX, and a negative one
        // becomes 0, which is still failure.
        return result > INT_MAX ? INT_MAX : (int)result;
    }
    return result < 0 ? 0 : (int)result;
}

void CXHyperLink::NotifyParent() {
    if (!m_bNotifyParent) {
        return;
    }
    HWND parent = ::GetParent(m_hWnd);
    // The message is sent, so the parent handles the click before OnClicked returns.
    if (parent && ::IsWindow(parent)) {
        ::SendMessageA(parent, WM_XHYPERLINK_CLICKED, (WPARAM)GetDlgCtrlID(), 0);
    }
}

BOOL CXHyperLink::DestroyWindow() {
    // The hover timer stops before the window goes.
    KillTimer(m_nTimerID);
    return CStatic::DestroyWindow();
}

BOOL CXHyperLink::PreTranslateMessage(MSG* msg) {
    if (m_ToolTip.m_hWnd) {
        m_ToolTip.RelayEvent(msg);
    }
    return CStatic::PreTranslateMessage(msg);
}

HBRUSH CXHyperLink::CtlColor(CDC* dc, UINT) {
    // The hover colour wins over visited, and visited wins over the plain link colour.
    COLORREF text = m_bOverControl ? m_crHoverColour : m_bVisited ? m_crVisitedColour : m_crLinkColour;
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    if (m_Brush.m_hObject) {
        dc->SetBkColor(m_crBackground);
        return (HBRUSH)m_Brush.m_hObject;
    }
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

BOOL CXHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
    if (m_hLinkCursor) {
        ::SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return FALSE;
}

void CXHyperLink::OnMouseMove(UINT flags, CPoint point) {
    // Only the first move starts a hover; later moves change nothing until the timer ends it.
    if (!m_bOverControl) {
        m_bOverControl = TRUE;
        if (m_nUnderline == -1 && m_UnderlineFont.m_hObject) {
            SendMessage(WM_SETFONT, (WPARAM)m_UnderlineFont.m_hObject, TRUE);
        }
        Invalidate(TRUE);
        SetTimer(m_nTimerID, 100);
    }
    CStatic::OnMouseMove(flags, point);
}

void CXHyperLink::OnTimer(UINT_PTR id) {
    if (id == m_nTimerID) {
        DWORD pos = ::GetMessagePos();
        // This is the screen position of the last message; the short casts keep negative
        // coordinates on monitors left of or above the primary one.
        POINT point = {(short)LOWORD(pos), (short)HIWORD(pos)};
        ScreenToClient(&point);
        CRect rect;
        GetClientRect(&rect);
        if (!::PtInRect(&rect, point)) {
            m_bOverControl = FALSE;
            KillTimer(m_nTimerID);
            // The font goes back to plain unless the link is always underlined.
            if (m_nUnderline != 1 && m_StdFont.m_hObject) {
                SendMessage(WM_SETFONT, (WPARAM)m_StdFont.m_hObject, TRUE);
            }
            Invalidate(TRUE);
        }
    }
    CStatic::OnTimer(id);
}

void CXHyperLink::OnClicked() {
    m_bOverControl = FALSE;
    // With opening off, the click counts as success: the link is marked visited and no beep
    // sounds.
    int result = 33; // success, nothing opened
    if (m_bIsURLEnabled) {
        result = LaunchURL(m_strURL, SW_SHOW);
    }
    m_bVisited = result > 32;
    if (result > 32) {
        SetVisited(TRUE);
    } else {
        ::MessageBeep(MB_ICONEXCLAMATION);
    }
    NotifyParent();
}

BOOL CXHyperLink::OnEraseBkgnd(CDC* dc) {
    CRect rect;
    GetClientRect(&rect);
    if (m_crBackground != kNoColor) {
        dc->FillSolidRect(&rect, m_crBackground);
    } else {
        dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    }
    return TRUE;
}
