/*
 * Implements a child dialog's embedded layout object and the dialog that owns it. The object
 * measures the child's tree plus a 5-pixel margin on each side, lays that tree out in the child's
 * own client coordinates, and then shows, hides or moves the child window within the parent. Each
 * window call first checks OwnerWindow.
 */
#include "layout/win32/XLMChildDialog.h"

// ---------------------------------------------------------------------------------------------------------------
// CXLMChildDialogObj

CXLMChildDialogObj::CXLMChildDialogObj() {
    MarkEmbedded();
}

CXLMChildDialogObj::~CXLMChildDialogObj() {
    XLMReleaseObject(m_pTree);
    m_pTree = nullptr;
}

BOOL CXLMChildDialogObj::SetChild(CXLMLayoutObject* tree) {
    return XLMSetOnlyChild(this, m_pTree, tree);
}

HWND CXLMChildDialogObj::OwnerWindow() const {
    // A handle is returned only while the owner exists and has a live window, so before the child
    // is created or after it is destroyed every call below does nothing.
    return m_pOwner && m_pOwner->m_hWnd && ::IsWindow(m_pOwner->m_hWnd) ? m_pOwner->m_hWnd : nullptr;
}

void CXLMChildDialogObj::Attach(CWnd*) {
    // The child's controls belong to the child dialog, not to the dialog that holds this object.
    if (m_pTree && OwnerWindow()) {
        m_pTree->Attach(m_pOwner);
    }
}

void CXLMChildDialogObj::AskMinMax() {
    m_minMax.Clear();
    if (!OwnerWindow()) {
        return;
    }
    if (!m_pTree) {
        // An empty page: its margins, free to stretch.
        m_minMax.m_nMinWidth = m_minMax.m_nMinHeight = 10;
        m_minMax.m_nMaxWidth = m_minMax.m_nMaxHeight = XLM_UNBOUNDED;
        return;
    }
    m_pTree->AskMinMax();
    const CXLMMinMaxInfo& t = m_pTree->GetMinMax();
    // A margin of 5 on each side; the container caps the sum.
    m_minMax.m_nMinWidth = XLMClampInt(t.m_nMinWidth + 10LL);
    m_minMax.m_nMinHeight = XLMClampInt(t.m_nMinHeight + 10LL);
    m_minMax.m_nMaxWidth = XLMClampInt(t.m_nMaxWidth + 10LL);
    m_minMax.m_nMaxHeight = XLMClampInt(t.m_nMaxHeight + 10LL);
}

void CXLMChildDialogObj::Layout(const RECT* prc, BOOL bHide) {
    if (!prc || !OwnerWindow()) {
        return;
    }
    if (m_pTree) {
        // For prc {100,40,400,240} the tree gets {5,5,295,195}: the child's own 300x200 client
        // area, less the margin.
        RECT inner = {5, 5, XLMClampInt((long long)prc->right - prc->left - 5),
                      XLMClampInt((long long)prc->bottom - prc->top - 5)};
        m_pTree->Layout(&inner, bHide);
    }
    if (bHide) {
        m_pOwner->ShowWindow(SW_HIDE);
    } else {
        m_pOwner->ShowWindow(SW_SHOW);
        m_pOwner->MoveWindow(prc, TRUE);
    }
}

void CXLMChildDialogObj::SetZOrder() {
    if (!OwnerWindow()) {
        return;
    }
    ::BringWindowToTop(m_pOwner->m_hWnd);
    if (m_pTree) {
        m_pTree->SetZOrder();
    }
}

BOOL CXLMChildDialogObj::EnsureVisible(HWND hWnd) {
    return m_pTree ? m_pTree->EnsureVisible(hWnd) : FALSE;
}

CXLMLayoutObject* CXLMChildDialogObj::FindControl(UINT nID) {
    return m_pTree ? m_pTree->FindControl(nID) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// CXLMChildDialog

CXLMChildDialog::CXLMChildDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
    // OwnerWindow follows this dialog's m_hWnd, so the embedded object does nothing until the
    // dialog's window is created.
    m_layoutObject.SetOwner(this);
}

CXLMChildDialog::~CXLMChildDialog() {
    m_layoutObject.SetOwner(nullptr);
    // The embedded object's own destructor deletes the tree and leaves the parent's group.
}
