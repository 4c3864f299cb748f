// CXHyperLink: a static text of a dialog turned into a web link, with link, visited and hover colours, an
// underline while hovered, the system's hand cursor and a tooltip with the address. A click opens the address
// through the shell's "open" verb; only absolute http and https addresses are opened.
#pragma once

#include "framework/win32/Afx.h"

// Registered at start-up; a link can send it to its parent after a click (wParam = control id, lParam = 0).
extern const UINT WM_XHYPERLINK_CLICKED;

class CXHyperLink : public CStatic {
public:
    static const COLORREF kNoColor = 0xFFFFFFFF;

    CXHyperLink();
    ~CXHyperLink() override;

    void SetURL(CString url);
    CString GetURL() const { return m_strURL; }
    // Replaces the text, repainting the old text away first, and fits the window to it.
    void SetWindowText(LPCTSTR text);
    void SetVisited(BOOL visited = TRUE);
    BOOL GetVisited() const { return m_bVisited; }
    // 1: always underlined; -1: underlined while hovered; anything else: never.
    void SetUnderline(int mode);
    int GetUnderline() const { return m_nUnderline; }
    // A hover colour of kNoColor stands for the system highlight colour.
    void SetColors(COLORREF link, COLORREF visited, COLORREF hover = kNoColor);
    void SetBackgroundColor(COLORREF color);
    void SetAutoFit(BOOL autoFit = TRUE);
    // NULL loads the system's hand cursor.
    void SetLinkCursor(HCURSOR cursor);
    HCURSOR GetLinkCursor() const { return m_hLinkCursor; }
    BOOL IsMouseOver() const { return m_bOverControl; }
    CToolTipCtrl& GetToolTip() { return m_ToolTip; }

    // Opens an address; a result above 32 means success. An empty address opens nothing and counts as success;
    // one that is not an absolute http or https address is refused (SE_ERR_ACCESSDENIED).
    int LaunchURL(LPCTSTR url, int showCmd);

    // What LaunchURL calls to open an address it accepted (ShellExecute with "open"); tests replace it.
    // nullptr restores the shell.
    typedef INT_PTR (*ShellOpenFn)(LPCTSTR url, int showCmd);
    static void SetShellOpenForTest(ShellOpenFn fn);

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    void PositionToFit();
    void LoadLinkCursor();
    void NotifyParent();

    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnClicked();
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crLinkColour = RGB(0, 0, 238);
    COLORREF m_crVisitedColour = RGB(85, 26, 139);
    COLORREF m_crHoverColour = RGB(255, 0, 0);
    COLORREF m_crBackground = kNoColor;
    CBrush m_Brush;
    BOOL m_bOverControl = FALSE;
    BOOL m_bVisited = FALSE;
    int m_nUnderline = -1;
    BOOL m_bAdjustToFit = TRUE;
    CString m_strURL;
    CFont m_UnderlineFont;
    CFont m_StdFont;
    HCURSOR m_hLinkCursor = nullptr; // the system's shared cursor: never destroyed
    CToolTipCtrl m_ToolTip;
    UINT m_nTimerID = 100;
    BOOL m_bIsURLEnabled = TRUE;
    BOOL m_bNotifyParent = FALSE;
    BOOL m_bToolTip = TRUE;
};
