// CXLMDialog: a resizable top-level dialog laid out by a tree built in code. It keeps the window within the
// tree's minimum and maximum size, adds a status bar with a size grip, paints its background around the
// controls, and remembers its window rectangle in the profile section "XLMData".
#pragma once

#include "framework/win32/Afx.h"
#include "layout/XLMFactory.h"
#include "layout/win32/XLMChildDialog.h"
#include "layout/win32/XLMFactories.h"
#include "layout/win32/XLMLayoutControl.h"
#include "layout/win32/XLMLayoutRoot.h"
#include "layout/win32/XLMLayoutWrappers.h"

class CXLMDialog : public CDialog, public CXLMFactories {
public:
    // The third argument has no effect.
    CXLMDialog(UINT nIDTemplate, CWnd* pParent = nullptr, int unused = 0, bool bResizable = true);
    ~CXLMDialog() override;

    // Call first from a derived dialog's OnInitDialog, then build the tree and call InitLayout.
    BOOL OnInitDialog() override;
    // Gives the tree to the root and fits the window: the saved placement of this name (none for NULL) within
    // the work area and the tree's limits. FALSE for a NULL tree.
    BOOL InitLayout(const char* name, CXLMLayoutObject* tree);
    // After SelectChild, SetVisible or SetOrigSize: measures again and fits the window to the limits.
    void RecalcLayout();

    BOOL LoadWindowPos(RECT* prc);
    void SaveWindowPos(const RECT* prc);
    // Saves the current window rectangle.
    void SaveWindowPos();
    void RestoreWindowPos();
    void SetMargins(int cx, int cy);
    CXLMLayoutObject* FindControl(UINT nID) { return m_root.FindControl(nID); }
    CXLMLayoutRoot& GetRoot() { return m_root; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }

    // Gives the listed controls (ids up to 0) the width of the widest window text among them, plus 10 + extra.
    template <typename... Ids> void MakeSameWidth(int extra, Ids... ids) {
        UINT list[] = {xlm::Id(ids)..., 0u};
        XLMMakeSameWidth(this, &m_root, extra, list);
    }
    // A scrolling column with its own scroll bar; NULL without one.
    template <typename... Entries>
    static CXLMLayoutObject* ScrollGroup(DWORD flags, CWnd* pScrollBar, Entries... entries) {
        if (!pScrollBar) {
            CXLMLayoutObject* list[] = {xlm::Entry(entries)..., XLM_END_OF_LIST};
            XLMReleaseEntries(list, sizeof...(entries) + 1);
            return nullptr;
        }
        return XLMGroup(flags | XLM_VSCROLL, pScrollBar, entries...);
    }

protected:
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnGetMinMaxInfo(MINMAXINFO* pMMI);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CString ProfileKey(const char* edge) const;
    RECT ClientLessMargins() const;

    RECT m_rcWindow = {0, 0, 0, 0};
    BOOL m_bResizable;
    CStatusBar m_wndStatusBar;
    CXLMLayoutRoot m_root;
    BOOL m_bSavePlacement = FALSE;
    CString m_strName;
    BOOL m_bPlacementChanged = FALSE;
    int m_nMarginX = 5;
    int m_nMarginY = 5;
};
