// Keyboard and pointer input of the display: left-button presses, drags and releases become DTch, key messages
// DKey. The decisions (key table, which messages are kept from the dialog, inside test and clamp) are the
// portable core's (display/RemoteInput.h).
#include "display/RemoteInput.h"
#include "display/win32/RemoteDisplay.h"
#include "protocol/RemoteNetworkBuilder.h"

namespace {
RemoteKeyMessage KindOf(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
        return REMOTE_MSG_KEYDOWN;
    case WM_KEYUP:
        return REMOTE_MSG_KEYUP;
    case WM_SYSKEYDOWN:
        return REMOTE_MSG_SYSKEYDOWN;
    case WM_SYSKEYUP:
        return REMOTE_MSG_SYSKEYUP;
    case WM_CHAR:
        return REMOTE_MSG_CHAR;
    default:
        return REMOTE_MSG_OTHER;
    }
}
} // namespace

void CRemoteDisplay::SendKeyEvent(BYTE event, DWORD code) {
    CRemoteNetworkBuilder builder;
    if (RemoteBuildKeyPacket(builder, m_displayId, event, code)) {
        SendData(builder.GetData(), builder.GetSize());
    }
}

void CRemoteDisplay::SendTouchEvent(BYTE event, CPoint point) {
    int x = 0, y = 0;
    if (event == REMOTE_TOUCH_PRESS) {
        x = point.x - m_displayOriginX;
        y = point.y - m_displayOriginY;
    } else if (!RemoteClampToDisplay(point.x, point.y, m_displayOriginX, m_displayOriginY, m_displayWidth,
                                     m_displayHeight, &x, &y)) {
        return; // a display without pixels has no point to send
    }
    CRemoteNetworkBuilder builder;
    if (RemoteBuildTouchPacket(builder, m_displayId, event, x, y)) {
        SendData(builder.GetData(), builder.GetSize());
    }
}

BOOL CRemoteDisplay::PreTranslateMessage(MSG* message) {
    const RemoteKeyMessage kind = KindOf(message->message);
    if (kind != REMOTE_MSG_OTHER && message->hwnd == m_hWnd) {
        const BOOL connected = m_state == REMOTE_STATE_CONNECTED;
        const RemoteKeyDecision d = RemoteDecideKeyMessage(kind, message->wParam, message->lParam, connected);
        if (d.send) {
            SendKeyEvent(d.event, d.code);
        }
        if (d.consumed) {
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(message);
}

BOOL CRemoteDisplay::MapVirtualKeyToDeskKey(UINT virtualKey, DWORD* deskKey) {
    return RemoteMapVirtualKeyToDeskKey(virtualKey, deskKey);
}

void CRemoteDisplay::SendKeyPress(DWORD key) {
    if (m_state == REMOTE_STATE_CONNECTED) {
        SendKeyEvent(REMOTE_KEY_PRESS, key);
        SendKeyEvent(REMOTE_KEY_RELEASE, key);
    }
}

void CRemoteDisplay::SendKeyDown(WORD key) {
    if (m_state == REMOTE_STATE_CONNECTED) {
        SendKeyEvent(REMOTE_KEY_PRESS, key);
    }
}

void CRemoteDisplay::SendKeyUp(WORD key) {
    if (m_state == REMOTE_STATE_CONNECTED) {
        SendKeyEvent(REMOTE_KEY_RELEASE, key);
    }
}

void CRemoteDisplay::SendKeyRepeat(WORD key) {
    if (m_state == REMOTE_STATE_CONNECTED) {
        SendKeyEvent(REMOTE_KEY_REPEAT, key);
    }
}

void CRemoteDisplay::OnLButtonDown(UINT, CPoint point) {
    SetCapture();
    SetFocus();
    m_captured = TRUE;
    if (m_state == REMOTE_STATE_CONNECTED &&
        RemotePointInDisplay(point.x, point.y, m_displayOriginX, m_displayOriginY, m_displayWidth, m_displayHeight)) {
        m_touchActive = TRUE;
        SendTouchEvent(REMOTE_TOUCH_PRESS, point);
    }
    Default();
}

void CRemoteDisplay::OnLButtonUp(UINT, CPoint point) {
    ::ReleaseCapture();
    m_captured = FALSE;
    if (m_state == REMOTE_STATE_CONNECTED && m_touchActive) {
        SendTouchEvent(REMOTE_TOUCH_RELEASE, point);
    }
    m_touchActive = FALSE;
    Default();
}

void CRemoteDisplay::OnMouseMove(UINT, CPoint point) {
    // Every move is sent: the desk sees the drag as it happens.
    if (m_state == REMOTE_STATE_CONNECTED && m_captured && m_touchActive) {
        SendTouchEvent(REMOTE_TOUCH_DRAG, point);
    }
    Default();
}

void CRemoteDisplay::OnKillFocus(CWnd*) {
    // The touch stays active: its release still reaches the desk when it comes back to the display.
    if (m_captured) {
        m_captured = FALSE;
        ::ReleaseCapture();
    }
    Default();
}

// Keys go to the desk from PreTranslateMessage.
void CRemoteDisplay::OnKeyDown(UINT, UINT, UINT) {
    Default();
}

void CRemoteDisplay::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
