// CRemoteListenerCore: the desk list and its rules, without socket or timer. Announcements add, refresh and
// change records; ageing removes discovered desks silent for more than 8000 ms; manual desks are added and
// removed by hand and never expire. CRemoteListener (win32/) feeds it from its UDP socket and its 1000 ms
// callback timer.
//
// Notifications always carry a record that is valid for the whole call: added after the record joined the list,
// removed before it is deleted (still in the list with all its fields), changed after its fields were updated.
#pragma once

#include "foundation/XList.h"
#include "framework/WinTypes.h"
#include "protocol/RemoteListenerDesk.h"

#include <cstdint>

class CLog;
class CRemoteNetworkPacket;

// A discovered desk silent for longer than this is removed on the next tick.
constexpr uint64_t REMOTE_DESK_TIMEOUT_MS = 8000;
// At most this many characters of an announced name go into a log line.
constexpr int REMOTE_DESK_LOGGED_NAME_MAX = 256;

// The fields of one "Loct" datagram. Fields that were not reached keep their zero or empty values.
struct RemoteLocateMessage {
    BYTE passworded = 0;
    WORD port = 0;
    CString name;
};

enum class RemoteLocateResult {
    NotLocate, // no header, wrong magic or another tag: ignored without a trace
    Truncated, // a "Loct" whose body ends early: logged, then ignored
    Complete,
};

// Decodes a datagram from its start (the read position is set to 0 first).
RemoteLocateResult ParseRemoteLocateMessage(CRemoteNetworkPacket& datagram, RemoteLocateMessage& message);

class CRemoteListenerCore {
public:
    CRemoteListenerCore() = default;
    // Deletes every record without notifications.
    virtual ~CRemoteListenerCore();
    CRemoteListenerCore(const CRemoteListenerCore&) = delete;
    CRemoteListenerCore& operator=(const CRemoteListenerCore&) = delete;

    virtual void OnDeskAdded(CRemoteListenerDesk* desk);
    virtual void OnDeskRemoved(CRemoteListenerDesk* desk);
    virtual void OnDeskChanged(CRemoteListenerDesk* desk);

    // A manual record at the tail (NULL texts become empty), then OnDeskAdded. Duplicates are allowed.
    void AddDesk(const char* name, const char* address, WORD port, WORD sourcePort, BOOL passworded);
    // Removes a manual record of this list (OnDeskRemoved, then delete); anything else is ignored.
    void RemoveDesk(CRemoteListenerDesk* desk);
    // One received datagram from senderAddress (dotted text) and senderPort.
    void OnLocateMessage(CRemoteNetworkPacket* datagram, const char* senderAddress, DWORD senderPort);
    // Ageing: removes every discovered record silent for more than REMOTE_DESK_TIMEOUT_MS.
    void OnTick();

    // Walk from GetFirstDesk() along CRemoteListenerDesk::GetNextDesk().
    CRemoteListenerDesk* GetFirstDesk() const { return static_cast<CRemoteListenerDesk*>(m_desks.GetHead()); }
    const CXList& GetDeskList() const { return m_desks; }

    // The log announcements are written to, or NULL; set before Start.
    void SetLog(CLog* log) { m_log = log; }
    CLog* GetLog() const { return m_log; }

protected:
    CXList m_desks;
    CLog* m_log = nullptr;
};
