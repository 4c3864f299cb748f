// The top of a dialog's layout tree: room for the status bar, the lock that defers background painting while a
// pass moves windows, the background painting around the visible controls, and the focus memory that keeps a
// scrolling column's focused control in view.
#pragma once

#include "framework/win32/Afx.h"
#include "layout/XLMLayout.h"

class CXLMLayoutRoot : public CXLMLayoutObject {
public:
    // Joins g_XLMRootList; leaves it when destroyed.
    CXLMLayoutRoot();
    ~CXLMLayoutRoot() override;

    // Deletes the current tree (also for NULL); FALSE for NULL.
    BOOL SetChild(CXLMLayoutObject* tree);
    CXLMLayoutObject* GetChild() const { return m_pTree; }
    // The dialog has a status bar at the bottom of its client area: the tree is kept above it.
    void SetStatusBar(BOOL bStatusBar) { m_bStatusBar = bStatusBar; }
    BOOL HasStatusBar() const { return m_bStatusBar; }
    // The room kept for the bar: its window height once it is docked, never less than 4 (also the room kept
    // when the bar could not be created).
    void SetStatusBarHeight(int nHeight) {
        m_nStatusBarHeight = nHeight > kMinStatusBarRoom ? nHeight : kMinStatusBarRoom;
    }
    int GetStatusBarHeight() const { return m_nStatusBarHeight; }
    // Fills the dialog's client area around its visible child windows with the class background. While locked
    // it only notes the request; the outermost unlock paints once. FALSE (nothing painted) before the root is
    // attached to a dialog window, so the dialog erases the default way.
    BOOL EraseBackground(CDC* pDC);
    int GetLockCount() const { return m_nLockCount; }
    BOOL IsErasePending() const { return m_bErasePending; }
    HWND GetFocusWindow() const { return m_hWndFocus; }

    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL EnsureVisible(HWND hWnd) override;
    void SetZOrder() override;
    void Layout(const RECT* prc, BOOL bHide) override;
    void Attach(CWnd* pDialog) override;
    void AskMinMax() override;
    CXLMLayoutObject* FindControl(UINT nID) override;
    void Lock(BOOL bLock) override;

private:
    static const int kMinStatusBarRoom = 4;

    BOOL m_bErasePending = FALSE;
    int m_nLockCount = 0;
    BOOL m_bStatusBar = FALSE;
    int m_nStatusBarHeight = kMinStatusBarRoom;
    HWND m_hWndFocus = nullptr;
    CXLMLayoutObject* m_pTree = nullptr;
};

// Every live root, in construction order.
extern CXList g_XLMRootList;
// The focus hook, when installed (nothing in the program installs it).
extern HHOOK g_hXLMFocusHook;

// Thread CBT hook: a window about to get the focus is scrolled into view by the root that holds it.
LRESULT CALLBACK XLMFocusHookProc(int nCode, WPARAM wParam, LPARAM lParam);
// Installs the hook for the calling thread; TRUE whatever SetWindowsHookEx answered.
BOOL XLMInstallFocusHook(HINSTANCE hInst);
void XLMRemoveFocusHook();
