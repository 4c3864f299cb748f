// CDisplayWnd: the remote display of the connected page. It reports the connection quality and a desk's
// variable-size display back to its page.
#pragma once

#include "display/win32/RemoteDisplay.h"
#include "watch/WatchModel.h"

class CMainPageConnected;

// It is also the watch window's send path: flag changes go out through the display's one send queue.
class CDisplayWnd : public CRemoteDisplay, public IWatchSendPath {
public:
    CDisplayWnd();
    ~CDisplayWnd() override;

    void OnConnectionQualityChanged(int quality) override;
    void OnVariableSizeDisplay() override;
    DWORD GetConnectionState() const override { return m_state; }
    void SendData(const void* data, DWORD length) override { CRemoteDisplayCore::SendData(data, length); }

    CMainPageConnected* m_pOwnerPage = nullptr;
};
