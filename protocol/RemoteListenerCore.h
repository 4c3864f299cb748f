// CRemoteListenerCore: the desk list and its rules, without socket or timer. Announcements add, refresh and
// change records; ageing removes discovered desks silent for more than 8000 ms; manual desks are added and
// removed by hand and never expire. CRemoteListener (win32/) feeds it from its UDP socket and its 1000 ms
// callback timer.
//
// Records are found by address through an index kept in step with the list (a record joins both at once and
// leaves both before it is deleted), so an announcement costs the same with ten desks known or ten thousand.
//
// Notifications always carry a record that is valid for the whole call: added after the record joined the list,
// removed before it is deleted (still in the list with all its fields), changed after its fields were updated.
#pragma once

#include "foundation/XList.h"
#include "framework/WinTypes.h"
#include "protocol/RemoteListenerDesk.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
    // The record an announcement from address refreshes: the one nearest the head whose address equals it,
    // ignoring case; NULL when none does.
    CRemoteListenerDesk* FindDesk(const char* address) const;
    // Whether the address index holds exactly the records of the list, each under its own address, with records
    // of one address in list order. For tests and fuzzing: it walks everything.
    bool IsIndexInStep() const;
    // The number of slots in the index's table: it follows the desks that are alive, also after a flood from many
    // addresses has aged out.
    size_t GetIndexCapacity() const { return m_byAddress.bucket_count(); }

    // The log announcements are written to, or NULL; set before Start.
    void SetLog(CLog* log) { m_log = log; }
    CLog* GetLog() const { return m_log; }

protected:
    // Deletes every record without notifications.
    void DeleteAllDesks();

private:
    // Appends the record to the list and to the index.
    void Append(CRemoteListenerDesk* desk);
    // Takes the record out of the index and deletes it, which takes it out of the list.
    void Delete(CRemoteListenerDesk* desk);
    // Records keyed by their address folded to lower case, as CString::CompareNoCase folds it; records of one
    // address (only manual ones can share one) in list order.
    typedef std::unordered_map<std::string, std::vector<CRemoteListenerDesk*>> AddressIndex;
    static std::string AddressKey(const char* address);

    CXList m_desks;
    AddressIndex m_byAddress;
    CLog* m_log = nullptr;
};
