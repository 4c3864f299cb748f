#include "framework/win32/ToolTipCtrl.h"

TTTOOLINFOA CToolTipCtrl::ToolInfo(CWnd* wnd, UINT_PTR toolId) {
    TTTOOLINFOA ti = {};
    // The size of the version 1 structure: comctl32 5 and 6 both accept it, and it asks for no extra fields.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = wnd ? wnd->m_hWnd : nullptr;
    ti.uId = toolId;
    return ti;
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    HWND owner = parent ? parent->m_hWnd : nullptr;
    if (!CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | style, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr)) {
        return FALSE;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR toolId) {
    if (!wnd || !m_hWnd) {
        return FALSE;
    }
    TTTOOLINFOA ti = ToolInfo(wnd, toolId);
    ti.uFlags = 0;
    ti.lpszText = const_cast<LPSTR>(text ? text : "");
    if (rect) {
        ti.rect = *rect;
    } else {
        ::GetClientRect(wnd->m_hWnd, &ti.rect);
    }
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
    TTTOOLINFOA ti = ToolInfo(wnd, toolId);
    SendMessage(TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId) {
    TTTOOLINFOA ti = ToolInfo(wnd, toolId);
    ti.lpszText = const_cast<LPSTR>(text ? text : "");
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR toolId) const {
    // TTM_GETTEXT takes no buffer size; the control copies at most 80 characters unless asked with a size
    // (comctl32 6 reads it from wParam), so the buffer is made large enough for either.
    const int size = 1024;
    TTTOOLINFOA ti = ToolInfo(wnd, toolId);
    ti.lpszText = text.GetBufferSetLength(size);
    ti.lpszText[0] = 0;
    SendMessage(TTM_GETTEXTA, (WPARAM)size, (LPARAM)&ti);
    text.ReleaseBuffer();
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect) {
    if (!rect) {
        return;
    }
    TTTOOLINFOA ti = ToolInfo(wnd, toolId);
    ti.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
}
