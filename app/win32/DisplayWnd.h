// CDisplayWnd: the remote display of the connected page. It reports the connection quality and a desk's
// variable-size display back to its page.
#pragma once

#include "display/win32/RemoteDisplay.h"

class CMainPageConnected;

class CDisplayWnd : public CRemoteDisplay {
public:
    CDisplayWnd();
    ~CDisplayWnd() override;

    void OnConnectionQualityChanged(int quality) override;
    void OnVariableSizeDisplay() override;

    CMainPageConnected* m_pOwnerPage = nullptr;
};
