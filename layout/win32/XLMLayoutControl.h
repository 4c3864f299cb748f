// The layout leaf for one dialog control, with an optional up-down (spin) buddy that follows it.
#pragma once

#include "framework/win32/Afx.h"
#include "layout/XLMLayout.h"

class CXLMLayoutControl : public CXLMLayoutObject {
public:
    void SetID(UINT nID) { m_nID = nID; }
    void SetBuddyID(UINT nBuddyID) { m_nBuddyID = nBuddyID; }
    UINT GetID() const { return m_nID; }
    // A value that is not negative replaces that original dimension; SetOrigSize lets the next Attach read it
    // from the control's window again, SetOrigSizeFixed keeps it.
    void SetOrigSize(int cx, int cy);
    void SetOrigSizeFixed(int cx, int cy);
    int GetOrigWidth() const { return m_nOrigWidth; }
    int GetOrigHeight() const { return m_nOrigHeight; }
    HWND GetControlWindow() const { return m_hWndControl; }
    HWND GetBuddyWindow() const { return m_hWndBuddy; }

    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL EnsureVisible(HWND hWnd) override;
    void SetZOrder() override;
    void Layout(const RECT* prc, BOOL bHide) override;
    void Attach(CWnd* pDialog) override;
    void AskMinMax() override;
    CXLMLayoutObject* FindControl(UINT nID) override;

private:
    UINT m_nID = 0;
    UINT m_nBuddyID = 0;
    HWND m_hWndControl = nullptr;
    HWND m_hWndBuddy = nullptr;
    int m_nOrigHeight = 0;
    int m_nOrigWidth = 0;
    BOOL m_bWidthSet = FALSE;
    BOOL m_bHeightSet = FALSE;
};
