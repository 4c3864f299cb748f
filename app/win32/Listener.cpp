/*
 * Forwards each desk added, removed or changed notification to the main dialog's pages, after the
 * base listener has handled it.
 */
#include "app/win32/Listener.h"

#include "app/win32/MainDlg.h"

CListener::CListener(WORD port) : CRemoteListener(port) {}

CListener::~CListener() {
    m_pNotifyTarget = nullptr;
}

void CListener::OnDeskAdded(CRemoteListenerDesk* desk) {
    CRemoteListener::OnDeskAdded(desk);
    // Nothing is forwarded while no notify target is set.
    if (m_pNotifyTarget) {
        m_pNotifyTarget->NotifyPages(LISTENER_DESK_ADDED, desk);
    }
}

void CListener::OnDeskRemoved(CRemoteListenerDesk* desk) {
    CRemoteListener::OnDeskRemoved(desk);
    if (m_pNotifyTarget) {
        m_pNotifyTarget->NotifyPages(LISTENER_DESK_REMOVED, desk);
    }
}

void CListener::OnDeskChanged(CRemoteListenerDesk* desk) {
    CRemoteListener::OnDeskChanged(desk);
    if (m_pNotifyTarget) {
        m_pNotifyTarget->NotifyPages(LISTENER_DESK_CHANGED, desk);
    }
}
