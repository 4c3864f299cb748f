/*
 * Keeps the desk list in a CXList and, beside it, a hash index from lower-cased address to that
 * address's records in list order. Append and Delete are the only places that change membership,
 * and they keep list and index in step. An announcement is parsed, matched through FindDesk, then
 * either refreshes that record or appends a new discovered one. OnTick ages discovered records;
 * manual ones come and go through AddDesk and RemoveDesk.
 */
#include "protocol/RemoteListenerCore.h"

#include "foundation/Log.h"
#include "foundation/XTime.h"
#include "protocol/RemoteNetworkPacket.h"

#include <cctype>
#include <new>

RemoteLocateResult ParseRemoteLocateMessage(CRemoteNetworkPacket& datagram, RemoteLocateMessage& message) {
    datagram.SetPosition(0);
    RemotePacketHeader header;
    // A failed header read, wrong magic or another tag all count as not a locate message.
    if (!datagram.ReadHeader(header) || header.magic != REMOTE_PACKET_MAGIC || header.tag != RemoteTag("Loct")) {
        return RemoteLocateResult::NotLocate;
    }
    // Version and total length are not tested: the datagram's own size bounds every read.
    BYTE port[2];
    if (!datagram.Read(&message.passworded, 1) || !datagram.Read(port, 2)) {
        return RemoteLocateResult::Truncated;
    }
    // Little-endian: bytes 0x50, 0x1F give 0x1F50, which is 8016.
    message.port = (WORD)(port[0] | port[1] << 8);
    if (!datagram.ReadString(message.name)) {
        return RemoteLocateResult::Truncated;
    }
    return RemoteLocateResult::Complete;
}

CRemoteListenerCore::~CRemoteListenerCore() {
    DeleteAllDesks();
}

std::string CRemoteListenerCore::AddressKey(const char* address) {
    std::string key(address ? address : "");
    for (char& ch : key) {
        // Cast to unsigned char because tolower is undefined for negative values other than EOF.
        ch = (char)tolower((unsigned char)ch);
    }
    return key;
}

CRemoteListenerDesk* CRemoteListenerCore::FindDesk(const char* address) const {
    if (!address) {
        address = "";
    }
    auto found = m_byAddress.find(AddressKey(address));
    if (found == m_byAddress.end()) {
        return nullptr;
    }
    // The key only narrows the candidates; CompareNoCase decides, and the first match in list
    // order wins.
    for (CRemoteListenerDesk* desk : found->second) {
        if (desk->m_address.CompareNoCase(address) == 0) {
            return desk;
        }
    }
    return nullptr;
}

void CRemoteListenerCore::Append(CRemoteListenerDesk* desk) {
    m_desks.AddTail(desk);
    m_byAddress[AddressKey(desk->m_address)].push_back(desk);
}

void CRemoteListenerCore::Delete(CRemoteListenerDesk* desk) {
    auto found = m_byAddress.find(AddressKey(desk->m_address));
    if (found != m_byAddress.end()) {
        std::vector<CRemoteListenerDesk*>& records = found->second;
        // Only the first entry for this pointer is removed; an emptied vector is erased, because
        // IsIndexInStep rejects empty entries.
        for (auto it = records.begin(); it != records.end(); ++it) {
            if (*it == desk) {
                records.erase(it);
                break;
            }
        }
        if (records.empty()) {
            m_byAddress.erase(found);
        }
    }
    delete desk;
}

void CRemoteListenerCore::DeleteAllDesks() {
    // The index is cleared first, so no index entry points at a deleted record.
    m_byAddress.clear();
    m_desks.DeleteAll();
}

bool CRemoteListenerCore::IsIndexInStep() const {
    size_t indexed = 0;
    for (const auto& entry : m_byAddress) {
        const CXNode* previous = nullptr;
        for (CRemoteListenerDesk* desk : entry.second) {
            // Each indexed record must belong to this list and be filed under its own folded
            // address.
            if (desk->GetOwner() != &m_desks || AddressKey(desk->m_address) != entry.first) {
                return false;
            }
            // List order: the previous record of this address lies between the head and this one.
            if (previous) {
                const CXNode* walk = desk->GetPrev();
                // Walks back from this record; reaching the head without meeting the previous
                // record means the index order differs from the list.
                while (walk && walk != previous) {
                    walk = walk->GetPrev();
                }
                if (!walk) {
                    return false;
                }
            }
            previous = desk;
            ++indexed;
        }
        if (entry.second.empty()) {
            return false;
        }
    }
    // A total that differs from the list's count means records are missing from the index or
    // listed in it extra.
    return indexed == (size_t)m_desks.GetCount();
}

void CRemoteListenerCore::OnDeskAdded(CRemoteListenerDesk*) {}
void CRemoteListenerCore::OnDeskRemoved(CRemoteListenerDesk*) {}
void CRemoteListenerCore::OnDeskChanged(CRemoteListenerDesk*) {}

void CRemoteListenerCore::AddDesk(const char* name, const char* address, WORD port, WORD sourcePort, BOOL passworded) {
    // If allocation fails the add is dropped silently, with no notification.
    CRemoteListenerDesk* desk = new (std::nothrow) CRemoteListenerDesk;
    if (!desk) {
        return;
    }
    desk->m_name = name;
    desk->m_address = address;
    desk->m_port = port;
    desk->m_sourcePort = sourcePort;
    desk->m_passworded = (DWORD)passworded;
    desk->m_autoDiscovered = FALSE;
    desk->m_lastSeen = GetTime64();
    Append(desk);
    OnDeskAdded(desk);
}

void CRemoteListenerCore::RemoveDesk(CRemoteListenerDesk* desk) {
    // A record of another list would be unlinked from that list behind its owner's back.
    if (!desk || desk->m_autoDiscovered || desk->GetOwner() != &m_desks) {
        return;
    }
    OnDeskRemoved(desk);
    Delete(desk);
}

void CRemoteListenerCore::OnLocateMessage(CRemoteNetworkPacket* datagram, const char* senderAddress, DWORD senderPort) {
    if (!datagram) {
        return;
    }
    if (!senderAddress) {
        senderAddress = "";
    }
    RemoteLocateMessage message;
    RemoteLocateResult result = ParseRemoteLocateMessage(*datagram, message);
    // Only messages with a "Loct" header are logged; a truncated one is logged and then dropped.
    if (result == RemoteLocateResult::NotLocate) {
        return;
    }
    if (m_log) {
        m_log->AddTimed("Locate Message Received from %s, pw %ld, port %ld, name '%s'\n", senderAddress,
                        (long)message.passworded, (long)message.port,
                        (const char*)RemotePrintableText(message.name, REMOTE_DESK_LOGGED_NAME_MAX));
    }
    if (result != RemoteLocateResult::Complete) {
        return;
    }

    // Sender addresses are dotted digits, so an ASCII case fold matches exactly what a multibyte-aware one
    // would: a record whose address holds a letter or a double-byte character can never be equal anyway.
    CRemoteListenerDesk* match = FindDesk(senderAddress);
    const uint64_t now = GetTime64();
    if (match) {
        // Refreshed even when nothing changed, which restarts ageing without an OnDeskChanged.
        match->m_lastSeen = now;
        // Byte comparison: equality is the same for the multibyte-aware compare.
        bool changed = match->m_name != message.name || match->m_address != senderAddress ||
                       match->m_passworded != message.passworded || match->m_port != message.port ||
                       match->m_sourcePort != senderPort;
        if (changed) {
            // The address can change only in case: the record keeps its place in the index.
            match->m_name = message.name;
            match->m_address = senderAddress;
            match->m_passworded = message.passworded;
            match->m_port = message.port;
            match->m_sourcePort = senderPort;
            OnDeskChanged(match);
        }
        return;
    }

    // Allocation failure drops the announcement; the next one from the sender tries again.
    CRemoteListenerDesk* desk = new (std::nothrow) CRemoteListenerDesk;
    if (!desk) {
        return;
    }
    desk->m_name = message.name;
    desk->m_address = senderAddress;
    desk->m_passworded = message.passworded;
    desk->m_port = message.port;
    desk->m_sourcePort = senderPort;
    desk->m_autoDiscovered = TRUE;
    desk->m_lastSeen = now;
    Append(desk);
    OnDeskAdded(desk);
}

void CRemoteListenerCore::OnTick() {
    const uint64_t now = GetTime64();
    CRemoteListenerDesk* desk = GetFirstDesk();
    while (desk) {
        // Taken before Delete frees the record.
        CRemoteListenerDesk* next = desk->GetNextDesk();
        // Last seen at 1000: at 9001 the gap is 8001 and the record is removed, while at 9000 it
        // is kept.
        if (desk->m_autoDiscovered && now - desk->m_lastSeen > REMOTE_DESK_TIMEOUT_MS) {
            OnDeskRemoved(desk);
            Delete(desk);
        }
        desk = next;
    }
    // After a flood from many addresses has aged out, the index's table shrinks to the desks that are left.
    if (m_byAddress.bucket_count() > 64 && m_byAddress.size() < m_byAddress.bucket_count() / 8) {
        // rehash(0) asks for the fewest buckets the current size allows; for example 1024 buckets
        // holding 100 addresses (under 128) are shrunk.
        m_byAddress.rehash(0);
    }
}
