#include "layout/win32/XLMLayoutRoot.h"

#include "layout/XLMWindow.h"

#include <cstring>

CXList g_XLMRootList;
HHOOK g_hXLMFocusHook = nullptr;

namespace {
// A child's window rectangle in its parent's client coordinates.
RECT ChildRect(HWND parent, HWND child) {
    RECT rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, parent, (POINT*)&rc, 2);
    return rc;
}

bool IsGroupBox(HWND wnd, const char* className) {
    return std::strcmp(className, "Button") == 0 && (::GetWindowLongA(wnd, GWL_STYLE) & 7) == BS_GROUPBOX;
}

void Subtract(HRGN from, HRGN part) {
    if (part) {
        ::CombineRgn(from, from, part, RGN_DIFF);
        ::DeleteObject(part);
    }
}
} // namespace

CXLMLayoutRoot::CXLMLayoutRoot() {
    g_XLMRootList.AddTail(this);
}

CXLMLayoutRoot::~CXLMLayoutRoot() {
    Remove();
    XLMReleaseObject(m_pTree);
    m_pTree = nullptr;
}

BOOL CXLMLayoutRoot::SetChild(CXLMLayoutObject* tree) {
    return XLMSetOnlyChild(this, m_pTree, tree);
}

void CXLMLayoutRoot::Attach(CWnd* pDialog) {
    CXLMLayoutObject::Attach(pDialog);
    if (m_pTree) {
        m_pTree->Attach(pDialog);
    }
}

void CXLMLayoutRoot::AskMinMax() {
    m_minMax.Clear();
    if (!m_pTree) {
        return;
    }
    m_pTree->AskMinMax();
    m_minMax = m_pTree->GetMinMax();
    if (m_bStatusBar) {
        m_minMax.m_nMinHeight = XLMClampInt((long long)m_minMax.m_nMinHeight + m_nStatusBarHeight);
        m_minMax.m_nMaxHeight = XLMClampInt((long long)m_minMax.m_nMaxHeight + m_nStatusBarHeight);
        if (m_minMax.m_nMinHeight > XLM_UNBOUNDED) {
            m_minMax.m_nMinHeight = XLM_UNBOUNDED;
        }
        if (m_minMax.m_nMaxHeight > XLM_UNBOUNDED) {
            m_minMax.m_nMaxHeight = XLM_UNBOUNDED;
        }
    }
    XLMTrace("CXLMLayoutRoot::AskMinMax MinSize %ld,%ld\n", (long)m_minMax.m_nMinWidth, (long)m_minMax.m_nMinHeight);
}

void CXLMLayoutRoot::Layout(const RECT* prc, BOOL) {
    if (!m_pTree || !prc) {
        return;
    }
    Lock(TRUE);
    RECT rc = *prc;
    if (m_bStatusBar) {
        rc.bottom -= m_nStatusBarHeight;
    }
    // The tree is always laid out shown.
    m_pTree->Layout(&rc, FALSE);
    m_pTree->SetZOrder();
    m_pTree->EnsureVisible(m_hWndFocus);
    Lock(FALSE);
}

void CXLMLayoutRoot::Lock(BOOL bLock) {
    if (bLock) {
        ++m_nLockCount;
        return;
    }
    if (m_nLockCount <= 0) {
        return;
    }
    if (--m_nLockCount == 0 && m_bErasePending) {
        if (XLMWindowHandle(m_pDialog)) {
            if (CDC* dc = m_pDialog->GetDC()) {
                EraseBackground(dc);
                m_pDialog->ReleaseDC(dc);
            }
        }
        m_bErasePending = FALSE;
    }
}

BOOL CXLMLayoutRoot::EraseBackground(CDC* pDC) {
    if (m_nLockCount > 0) {
        m_bErasePending = TRUE;
        return TRUE;
    }
    HWND dialog = XLMWindowHandle(m_pDialog);
    if (!dialog || !pDC || !pDC->m_hDC) {
        return FALSE;
    }
    RECT client;
    ::GetClientRect(dialog, &client);
    HRGN fill = ::CreateRectRgnIndirect(&client);
    if (!fill) {
        return FALSE;
    }
    pDC->SelectClipRgn(nullptr);
    bool groupBoxSeen = false, statusBarSeen = false;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) {
            continue;
        }
        RECT rc = ChildRect(dialog, child), common;
        if (!::IntersectRect(&common, &rc, &client)) {
            continue;
        }
        char className[261] = {};
        ::GetClassNameA(child, className, sizeof className);
        if (IsGroupBox(child, className)) {
            // Transparent inside: the controls in it are taken out one by one; the frame is redrawn below.
            groupBoxSeen = true;
        } else if (std::strcmp(className, "SysTabControl32") == 0) {
            // The tab strip and border are the control's; its display area is background.
            RECT display = rc;
            ::SendMessageA(child, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
            HRGN frame = ::CreateRectRgnIndirect(&rc);
            HRGN inner = ::CreateRectRgnIndirect(&display);
            if (frame && inner) {
                ::CombineRgn(frame, frame, inner, RGN_DIFF);
            }
            if (inner) {
                ::DeleteObject(inner);
            }
            Subtract(fill, frame);
        } else if (std::strcmp(className, "msctls_statusbar32") == 0) {
            // Only the size grip's corner is the bar's own; the rest of it is filled, then painted again below.
            statusBarSeen = true;
            LONG height = rc.bottom - rc.top;
            POINT grip[3] = {{rc.right, rc.top}, {rc.right, rc.bottom}, {rc.right - height, rc.bottom}};
            Subtract(fill, ::CreatePolygonRgn(grip, 3, WINDING));
        } else {
            Subtract(fill, ::CreateRectRgnIndirect(&rc));
        }
    }
    HBRUSH brush = (HBRUSH)::GetClassLongPtrA(dialog, GCLP_HBRBACKGROUND);
    if ((ULONG_PTR)brush > 0 && (ULONG_PTR)brush <= COLOR_MENUBAR + 1) {
        // A class brush may be a system colour index plus one; FillRgn takes only real brushes.
        brush = ::GetSysColorBrush((int)(ULONG_PTR)brush - 1);
    }
    if (!brush) {
        brush = ::GetSysColorBrush(COLOR_BTNFACE);
    }
    ::FillRgn(pDC->m_hDC, fill, brush);
    ::DeleteObject(fill);
    // What the fill reached on the dialog's own window; nothing when it went to another DC (a memory surface).
    RECT painted = {0, 0, 0, 0};
    if (::WindowFromDC(pDC->m_hDC) == dialog) {
        ::GetClipBox(pDC->m_hDC, &painted);
    }
    if (groupBoxSeen || statusBarSeen) {
        for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) {
                continue;
            }
            char className[261] = {};
            ::GetClassNameA(child, className, sizeof className);
            RECT rc = ChildRect(dialog, child), common;
            if (IsGroupBox(child, className) && ::IntersectRect(&common, &rc, &client)) {
                ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            } else if (std::strcmp(className, "msctls_statusbar32") == 0 && ::IntersectRect(&common, &rc, &painted)) {
                // A themed bar (Wine's default theme) is not flat: its top edge is darker than the fill, and nothing
                // else repaints it. Invalidated only, it paints at the next WM_PAINT, docked by then: during a size
                // change it still stands at its old place, partly under the page laid out there.
                ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
            }
        }
    }
    return TRUE;
}

BOOL CXLMLayoutRoot::EnsureVisible(HWND hWnd) {
    if (!m_pTree) {
        return FALSE;
    }
    m_hWndFocus = hWnd;
    return m_pTree->EnsureVisible(hWnd);
}

CXLMLayoutObject* CXLMLayoutRoot::FindControl(UINT nID) {
    return m_pTree ? m_pTree->FindControl(nID) : nullptr;
}

void CXLMLayoutRoot::SetZOrder() {
    if (m_pTree) {
        m_pTree->SetZOrder();
    }
}

void CXLMLayoutRoot::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (m_pTree) {
        m_pTree->OnVScroll(nSBCode, nPos, pScrollBar);
    }
}

LRESULT CALLBACK XLMFocusHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_SETFOCUS) {
        for (CXNode* node = g_XLMRootList.GetHead(); node; node = node->GetNext()) {
            if (static_cast<CXLMLayoutRoot*>(node)->EnsureVisible((HWND)wParam)) {
                break;
            }
        }
    }
    return ::CallNextHookEx(g_hXLMFocusHook, nCode, wParam, lParam);
}

BOOL XLMInstallFocusHook(HINSTANCE hInst) {
    g_hXLMFocusHook = ::SetWindowsHookExA(WH_CBT, XLMFocusHookProc, hInst, ::GetCurrentThreadId());
    return TRUE;
}

void XLMRemoveFocusHook() {
    if (g_hXLMFocusHook) {
        ::UnhookWindowsHookEx(g_hXLMFocusHook);
        g_hXLMFocusHook = nullptr;
    }
}
