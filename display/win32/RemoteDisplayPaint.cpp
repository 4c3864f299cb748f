// Painting, geometry, the receiving overlay, graphics commands and the built-in fonts of the display.
// For now: the geometry and the handlers' default handling; the display surface and what draws on it come
// with the surface type.
#include "display/win32/RemoteDisplay.h"

BOOL CRemoteDisplay::Create(CWnd* parent, int x, int y, int width, int height) {
    const CRect rect(x, y, x + width - 1, y + height - 1);
    return CreateEx(0, "RemoteDisplayWnd", "", WS_CHILD, rect, parent, 0);
}

void CRemoteDisplay::SetDisplaySize(DWORD width, DWORD height, BOOL variableSize) {
    m_requestedWidth = width;
    m_requestedHeight = height;
    m_variableSize = variableSize;
    Layout();
}

void CRemoteDisplay::Layout() {
    CRect client(0, 0, 0, 0);
    if (m_hWnd) {
        GetClientRect(&client);
    }
    if (m_variableSize) {
        m_displayWidth = client.Width();
        m_displayHeight = client.Height();
    } else {
        m_displayWidth = (int)m_requestedWidth;
        m_displayHeight = (int)m_requestedHeight;
    }
    m_displayOriginX = (client.Width() - m_displayWidth) / 2;
    m_displayOriginY = (client.Height() - m_displayHeight) / 2;
    InvalidateDisplay();
}

void CRemoteDisplay::ShowReceivingOverlay(BOOL shown) {
    CRemoteDisplayCore::ShowReceivingOverlay(shown);
    InvalidateDisplay();
}

void CRemoteDisplay::DrawReceivingOverlay(CDC*) {}

void CRemoteDisplay::ExecuteGfxCommands(DWORD, const BYTE*) {}

void CRemoteDisplay::CreateBuiltinFonts() {
    for (CFont*& font : m_builtinFonts) {
        delete font;
        font = nullptr;
    }
}

CFont* CRemoteDisplay::CreateFittedFont(int, int, int, const char*) {
    return nullptr;
}

void CRemoteDisplay::DrawStateText(const char*) {}

void CRemoteDisplay::CopySurfaceToWindow() {}

void CRemoteDisplay::DeleteSurface() {
    m_surface = nullptr;
}

void CRemoteDisplay::OnPaint() {
    CPaintDC dc(this);
}

BOOL CRemoteDisplay::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CRemoteDisplay::OnSize(UINT, int, int) {
    Default();
    m_resizeSettle = REMOTE_RESIZE_SETTLE;
}

void CRemoteDisplay::OnTimer(UINT_PTR) {
    Default();
}
