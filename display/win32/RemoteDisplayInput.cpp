// Keyboard and pointer input of the display. For now every message gets the default handling and nothing is
// sent to the desk.
#include "display/win32/RemoteDisplay.h"

BOOL CRemoteDisplay::PreTranslateMessage(MSG* message) {
    return CWnd::PreTranslateMessage(message);
}

BOOL CRemoteDisplay::MapVirtualKeyToDeskKey(UINT, DWORD*) {
    return FALSE;
}

void CRemoteDisplay::SendKeyPress(DWORD) {}
void CRemoteDisplay::SendKeyDown(WORD) {}
void CRemoteDisplay::SendKeyUp(WORD) {}
void CRemoteDisplay::SendKeyRepeat(WORD) {}

void CRemoteDisplay::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CRemoteDisplay::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CRemoteDisplay::OnMouseMove(UINT, CPoint) {
    Default();
}
void CRemoteDisplay::OnKillFocus(CWnd*) {
    Default();
}
void CRemoteDisplay::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CRemoteDisplay::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
