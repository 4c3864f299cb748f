/*
 * Each wrapper owns one child layout object, passes scrolling, attaching and z-order on to it, and
 * builds its own min/max from the child's. Layout places the framing window in the given rectangle
 * and gives the child what is left inside. For a group box that is the rectangle less its insets
 * and caption room; for a tab control it is the display area that TCM_ADJUSTRECT reports, less its
 * insets. The group box window is looked up by ID in Attach, while the tab window comes from
 * SetTabCtrl. EnsureVisible only answers for the wrapper's own framing window.
 */
#include "layout/win32/XLMLayoutWrappers.h"

#include "layout/XLMPlacement.h"
#include "layout/XLMWindow.h"

namespace {
// Invalidate, erase and paint at once, so the frame is repainted right away rather than at the
// next WM_PAINT.
const UINT kRedrawFrame = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

// Fails for a NULL child or a slot that is already filled, leaving the rejected child unowned; on
// success the wrapper becomes the child's parent and releases it in its destructor.
BOOL TakeChild(CXLMLayoutObject*& slot, CXLMLayoutObject* child, CXLMLayoutObject* wrapper) {
    if (!child || slot) {
        return FALSE;
    }
    slot = child;
    child->SetParent(wrapper);
    return TRUE;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Group box

CXLMLayoutGrpCtrl::~CXLMLayoutGrpCtrl() {
    XLMReleaseObject(m_pChild);
}

BOOL CXLMLayoutGrpCtrl::SetChild(CXLMLayoutObject* child) {
    return TakeChild(m_pChild, child, this);
}

void CXLMLayoutGrpCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (m_pChild) {
        m_pChild->OnVScroll(nSBCode, nPos, pScrollBar);
    }
}

BOOL CXLMLayoutGrpCtrl::EnsureVisible(HWND hWnd) {
    // Only the box window itself counts; controls of the child are not searched, so they give
    // FALSE here.
    return hWnd && hWnd == m_hWndGroupBox && ::IsWindow(m_hWndGroupBox);
}

void CXLMLayoutGrpCtrl::SetZOrder() {
    // Without a live box window nothing is raised, not even the child's controls.
    if (!m_hWndGroupBox || !::IsWindow(m_hWndGroupBox)) {
        return;
    }
    // The child's controls end above the group box.
    ::BringWindowToTop(m_hWndGroupBox);
    if (m_pChild) {
        m_pChild->SetZOrder();
    }
}

void CXLMLayoutGrpCtrl::Attach(CWnd* pDialog) {
    CXLMLayoutObject::Attach(pDialog);
    if (m_pChild) {
        m_pChild->Attach(pDialog);
    }
    // The box is found by m_nID; when the dialog has no such item the previous handle is kept, and
    // with none at all Layout does nothing.
    if (pDialog && pDialog->m_hWnd) {
        if (HWND box = ::GetDlgItem(pDialog->m_hWnd, (int)m_nID)) {
            m_hWndGroupBox = box;
        }
    }
}

void CXLMLayoutGrpCtrl::AskMinMax() {
    // Cleared first, so a wrapper without a child reports empty limits.
    m_minMax.Clear();
    if (!m_pChild) {
        return;
    }
    m_pChild->AskMinMax();
    XLMGroupBoxMinMax(m_pChild->GetMinMax(), m_nInsetX, m_nInsetY, m_nExtraTop, &m_minMax);
    XLMTrace("CXLMLayoutGrpCtrl::AskMinMax MinSize %ld,%ld\n", (long)m_minMax.m_nMinWidth, (long)m_minMax.m_nMinHeight);
}

void CXLMLayoutGrpCtrl::Layout(const RECT* prc, BOOL bHide) {
    // Hidden when the caller hides or this object is hidden, and passed down so the child's
    // controls hide with the box.
    BOOL hide = bHide || IsHidden();
    // Without a live box window the child is not laid out either.
    if (!prc || !m_hWndGroupBox || !::IsWindow(m_hWndGroupBox)) {
        return;
    }
    if (hide) {
        ::ShowWindow(m_hWndGroupBox, SW_HIDE);
    } else {
        ::ShowWindow(m_hWndGroupBox, SW_SHOW);
        ::BringWindowToTop(m_hWndGroupBox);
    }
    ::MoveWindow(m_hWndGroupBox, prc->left, prc->top, prc->right - prc->left, prc->bottom - prc->top, TRUE);
    ::RedrawWindow(m_hWndGroupBox, nullptr, nullptr, kRedrawFrame);
    // With default insets of 10 and extra top room of 10, prc (0,0,200,100) gives inner
    // (10,20,190,90); the sums are done in long long and clamped, so large coordinates cannot wrap
    // around in int.
    RECT inner = {XLMClampInt((long long)prc->left + m_nInsetX),
                  XLMClampInt((long long)prc->top + m_nInsetY + m_nExtraTop),
                  XLMClampInt((long long)prc->right - m_nInsetX), XLMClampInt((long long)prc->bottom - m_nInsetY)};
    // The child is laid out between two frame redraws, so the box is painted again after its
    // controls have been moved over it.
    if (m_pChild) {
        m_pChild->Layout(&inner, hide);
    }
    ::RedrawWindow(m_hWndGroupBox, nullptr, nullptr, kRedrawFrame);
}

// ---------------------------------------------------------------------------------------------------------------
// Tab control

CXLMLayoutTabCtrl::~CXLMLayoutTabCtrl() {
    XLMReleaseObject(m_pChild);
}

BOOL CXLMLayoutTabCtrl::SetChild(CXLMLayoutObject* child) {
    return TakeChild(m_pChild, child, this);
}

HWND CXLMLayoutTabCtrl::TabWindow() const {
    // NULL when no tab object is set or its window is gone; Layout, SetZOrder and EnsureVisible
    // then do nothing.
    return XLMWindowHandle(m_pTabCtrl);
}

void CXLMLayoutTabCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (m_pChild) {
        m_pChild->OnVScroll(nSBCode, nPos, pScrollBar);
    }
}

BOOL CXLMLayoutTabCtrl::EnsureVisible(HWND hWnd) {
    return hWnd && hWnd == TabWindow();
}

void CXLMLayoutTabCtrl::SetZOrder() {
    HWND tab = TabWindow();
    if (!tab) {
        return;
    }
    ::BringWindowToTop(tab);
    if (m_pChild) {
        m_pChild->SetZOrder();
    }
}

void CXLMLayoutTabCtrl::Attach(CWnd* pDialog) {
    // The tab window is not looked up here; it only comes from SetTabCtrl.
    CXLMLayoutObject::Attach(pDialog);
    if (m_pChild) {
        m_pChild->Attach(pDialog);
    }
}

void CXLMLayoutTabCtrl::AskMinMax() {
    m_minMax.Clear();
    if (!m_pChild) {
        return;
    }
    m_pChild->AskMinMax();
    // With no tab object there is no frame to add, so the child's limits are used unchanged.
    if (!m_pTabCtrl) {
        m_minMax = m_pChild->GetMinMax();
        return;
    }
    // The window rectangle an empty display area needs: the frame and the tab strip.
    RECT frame = {0, 0, 0, 0};
    // With TRUE, TCM_ADJUSTRECT grows a display rectangle into a window rectangle, so starting
    // from an empty one the resulting size is what the frame and tab strip cost; if the window is
    // gone the frame stays zero.
    if (HWND tab = TabWindow()) {
        ::SendMessageA(tab, TCM_ADJUSTRECT, TRUE, (LPARAM)&frame);
    }
    XLMTabMinMax(m_pChild->GetMinMax(), frame.right - frame.left, frame.bottom - frame.top, m_nInsetX, m_nInsetY,
                 &m_minMax);
    XLMTrace("CXLMLayoutTabCtrl::AskMinMax Stretch MinSize %ld, %ld\n", (long)m_minMax.m_nMinWidth,
             (long)m_minMax.m_nMinHeight);
}

void CXLMLayoutTabCtrl::Layout(const RECT* prc, BOOL bHide) {
    BOOL hide = bHide || IsHidden();
    HWND tab = TabWindow();
    if (!prc || !tab) {
        return;
    }
    XLMTrace("CXLMLayoutTabCtrl::Layout %ld,%ld - %ld,%ld\n", (long)prc->left, (long)prc->top, (long)prc->right,
             (long)prc->bottom);
    // With FALSE, TCM_ADJUSTRECT shrinks the window rectangle to the display area; the insets
    // default to 0.
    RECT display = *prc;
    ::SendMessageA(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    display.left += m_nInsetX;
    display.right -= m_nInsetX;
    display.top += m_nInsetY;
    display.bottom -= m_nInsetY;
    ::BringWindowToTop(tab);
    // The child is placed before the tab window is moved and shown.
    if (m_pChild) {
        m_pChild->Layout(&display, hide);
    }
    // m_pTabCtrl is non-NULL here, because TabWindow returned a handle.
    m_pTabCtrl->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    m_pTabCtrl->MoveWindow(prc, TRUE);
}
