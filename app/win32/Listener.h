// CListener: the main dialog's desk listener. It hands each of the listener's notifications to every page of
// its notify target as a listener event, while the record concerned is valid.
#pragma once

#include "protocol/win32/RemoteListener.h"

class CMainDlg;

class CListener : public CRemoteListener {
public:
    // Tests pass a port of their own (0: one the system chooses); the program listens on the discovery port.
    explicit CListener(WORD port = kDiscoveryPort);
    ~CListener() override;

    void OnDeskAdded(CRemoteListenerDesk* desk) override;
    void OnDeskRemoved(CRemoteListenerDesk* desk) override;
    void OnDeskChanged(CRemoteListenerDesk* desk) override;

    // NULL until the main dialog's initialisation; events reach no page before.
    CMainDlg* m_pNotifyTarget = nullptr;
};
