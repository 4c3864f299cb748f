// CToolTipCtrl: the common tooltip control, owned by the window whose tools it shows.
#pragma once

#include "framework/win32/Wnd.h"

class CToolTipCtrl : public CWnd {
public:
    // A pop-up tooltip window owned by parent; style adds to WS_POPUP | TTS_ALWAYSTIP.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for a rectangle of wnd's client area (the whole client area when rect is NULL).
    BOOL AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    void GetText(CString& text, CWnd* wnd, UINT_PTR toolId = 0) const;
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
    int GetToolCount() const { return (int)SendMessage(TTM_GETTOOLCOUNT); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // Hands a mouse message of a tool's window to the control, which shows and hides the tip from it.
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)msg); }

private:
    static TTTOOLINFOA ToolInfo(CWnd* wnd, UINT_PTR toolId);
};
