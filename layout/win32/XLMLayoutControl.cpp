/*
 * Implements the leaf for one dialog control. Attach finds the control and its spin buddy by id
 * and reads the original size from the window unless the program fixed it. AskMinMax turns that
 * size and the flags into limits, and Layout places the control within its rectangle and shows or
 * hides the buddy with it.
 */
#include "layout/win32/XLMLayoutControl.h"

void CXLMLayoutControl::SetOrigSize(int cx, int cy) {
    if (cx >= 0) {
        m_nOrigWidth = cx;
        m_bWidthSet = FALSE;
    }
    if (cy >= 0) {
        m_nOrigHeight = cy;
        m_bHeightSet = FALSE;
    }
}

void CXLMLayoutControl::SetOrigSizeFixed(int cx, int cy) {
    if (cx >= 0) {
        m_nOrigWidth = cx;
        m_bWidthSet = TRUE;
    }
    if (cy >= 0) {
        m_nOrigHeight = cy;
        m_bHeightSet = TRUE;
    }
}

void CXLMLayoutControl::OnVScroll(UINT, UINT, CScrollBar*) {}

BOOL CXLMLayoutControl::EnsureVisible(HWND hWnd) {
    if (!hWnd) {
        return FALSE;
    }
    // TRUE only for this control's or its buddy's live window; a TRUE result stops the focus
    // hook's search over the roots.
    return (hWnd == m_hWndControl && ::IsWindow(m_hWndControl)) || (hWnd == m_hWndBuddy && ::IsWindow(m_hWndBuddy));
}

void CXLMLayoutControl::SetZOrder() {
    if (m_hWndControl && ::IsWindow(m_hWndControl)) {
        ::BringWindowToTop(m_hWndControl);
    }
}

void CXLMLayoutControl::Attach(CWnd* pDialog) {
    CXLMLayoutObject::Attach(pDialog);
    if (!pDialog || !pDialog->m_hWnd) {
        return;
    }
    // A missing id leaves the previous handle in place, so Layout keeps moving whatever window it
    // had before, or none.
    if (HWND control = ::GetDlgItem(pDialog->m_hWnd, (int)m_nID)) {
        m_hWndControl = control;
        RECT rc;
        ::GetWindowRect(control, &rc);
        if (!m_bWidthSet) {
            m_nOrigWidth = rc.right - rc.left;
        }
        if (!m_bHeightSet) {
            m_nOrigHeight = rc.bottom - rc.top;
        }
    }
    if (m_nBuddyID) {
        if (HWND buddy = ::GetDlgItem(pDialog->m_hWnd, (int)m_nBuddyID)) {
            m_hWndBuddy = buddy;
        }
    }
}

void CXLMLayoutControl::AskMinMax() {
    XLMControlMinMax(m_dwFlags, m_nOrigWidth, m_nOrigHeight, &m_minMax);
    XLMTrace("CXLMLayoutControl::AskMinMax OrigSize %ld,%ld\n", (long)m_nOrigWidth, (long)m_nOrigHeight);
    XLMTrace("CXLMLayoutControl::AskMinMax MinSize %ld,%ld\n", (long)m_minMax.m_nMinWidth, (long)m_minMax.m_nMinHeight);
}

void CXLMLayoutControl::Layout(const RECT* prc, BOOL bHide) {
    // Even when hidden, the control is still moved below, so it reappears at its right place when
    // shown.
    BOOL hide = bHide || IsHidden();
    // Without a live control window, nothing is shown, hidden or moved, and that includes the
    // buddy.
    if (!prc || !m_hWndControl || !::IsWindow(m_hWndControl)) {
        return;
    }
    ::ShowWindow(m_hWndControl, hide ? SW_HIDE : SW_SHOW);
    if (m_hWndBuddy) {
        ::ShowWindow(m_hWndBuddy, hide ? SW_HIDE : SW_SHOW);
    }
    RECT rc;
    // Each axis is placed on its own from the given range, the original size, that axis's fixed
    // flag and its two alignment flags.
    XLMPlaceSpan(prc->top, prc->bottom, m_nOrigHeight, (m_dwFlags & XLM_FIXED_HEIGHT) != 0,
                 (m_dwFlags & XLM_ALIGN_TOP) != 0, (m_dwFlags & XLM_ALIGN_BOTTOM) != 0, &rc.top, &rc.bottom);
    XLMPlaceSpan(prc->left, prc->right, m_nOrigWidth, (m_dwFlags & XLM_FIXED_WIDTH) != 0,
                 (m_dwFlags & XLM_ALIGN_LEFT) != 0, (m_dwFlags & XLM_ALIGN_RIGHT) != 0, &rc.left, &rc.right);
    ::MoveWindow(m_hWndControl, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ::RedrawWindow(m_hWndControl, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (m_hWndBuddy && !hide) {
        // The spin control takes its place beside the moved control again.
        ::SendMessageA(m_hWndBuddy, UDM_SETBUDDY, (WPARAM)m_hWndControl, 0);
    }
}

CXLMLayoutObject* CXLMLayoutControl::FindControl(UINT nID) {
    return nID == m_nID ? this : nullptr;
}
