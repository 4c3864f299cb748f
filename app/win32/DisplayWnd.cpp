/*
 * Runs the base handling of the quality and variable-size notifications first, then passes each on
 * to the owner page when one is set.
 */
#include "app/win32/DisplayWnd.h"

#include "app/win32/MainPageConnected.h"

CDisplayWnd::CDisplayWnd() = default;

CDisplayWnd::~CDisplayWnd() {
    m_pOwnerPage = nullptr;
}

void CDisplayWnd::OnConnectionQualityChanged(int quality) {
    CRemoteDisplay::OnConnectionQualityChanged(quality);
    if (m_pOwnerPage) {
        m_pOwnerPage->SetStatusIcon(quality);
    }
}

void CDisplayWnd::OnVariableSizeDisplay() {
    CRemoteDisplay::OnVariableSizeDisplay();
    if (m_pOwnerPage) {
        m_pOwnerPage->OnVariableSizeDisplay();
    }
}
