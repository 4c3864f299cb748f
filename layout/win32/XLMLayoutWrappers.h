// Layout kinds that wrap one child in a framing window of the dialog: a group box (room for its frame and
// caption) and a tab control (the child fills its display area). Controls inside a wrapper are not found
// through FindControl.
#pragma once

#include "framework/win32/Afx.h"
#include "layout/XLMLayout.h"

class CXLMLayoutGrpCtrl : public CXLMLayoutObject {
public:
    CXLMLayoutGrpCtrl() = default;
    ~CXLMLayoutGrpCtrl() override;

    // Only the first non-NULL child is taken; a rejected one is not deleted.
    BOOL SetChild(CXLMLayoutObject* child);
    CXLMLayoutObject* GetChild() const { return m_pChild; }
    void SetID(UINT nID) { m_nID = nID; }
    void SetExtraTop(int extraTop) { m_nExtraTop = extraTop; }
    HWND GetGroupBoxWindow() const { return m_hWndGroupBox; }

    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL EnsureVisible(HWND hWnd) override;
    void SetZOrder() override;
    void Layout(const RECT* prc, BOOL bHide) override;
    void Attach(CWnd* pDialog) override;
    void AskMinMax() override;

private:
    HWND m_hWndGroupBox = nullptr;
    int m_nInsetY = 10;
    int m_nInsetX = 10;
    int m_nExtraTop = 10;
    UINT m_nID = 0;
    CXLMLayoutObject* m_pChild = nullptr;
};

class CXLMLayoutTabCtrl : public CXLMLayoutObject {
public:
    CXLMLayoutTabCtrl() = default;
    ~CXLMLayoutTabCtrl() override;

    BOOL SetChild(CXLMLayoutObject* child);
    CXLMLayoutObject* GetChild() const { return m_pChild; }
    void SetTabCtrl(CWnd* pTab) { m_pTabCtrl = pTab; }

    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL EnsureVisible(HWND hWnd) override;
    void SetZOrder() override;
    void Layout(const RECT* prc, BOOL bHide) override;
    void Attach(CWnd* pDialog) override;
    void AskMinMax() override;

private:
    HWND TabWindow() const;

    int m_nInsetX = 0;
    int m_nInsetY = 0;
    CWnd* m_pTabCtrl = nullptr;
    CXLMLayoutObject* m_pChild = nullptr;
};
