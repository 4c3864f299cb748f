// CRemoteListenerDesk: one desk the operator can connect to, either discovered from its "Loct" announcements or
// entered by hand (a manual desk). The listener's list owns the records; pages and the display hold pointers to
// them and drop those when the listener reports the record removed.
#pragma once

#include "foundation/XList.h"
#include "framework/String.h"
#include "framework/WinTypes.h"

#include <cstdint>

class CRemoteListenerDesk : public CXNode {
public:
    CRemoteListenerDesk() = default;
    ~CRemoteListenerDesk() override = default;

    // The next record of the listener's list, NULL at the tail.
    CRemoteListenerDesk* GetNextDesk() const { return static_cast<CRemoteListenerDesk*>(GetNext()); }

    CString m_name;
    // Discovered: the sender's dotted address. Manual: the typed dotted address or host name.
    CString m_address;
    // Discovered: the UDP source port of the last announcement. Manual: the port given to AddDesk.
    DWORD m_sourcePort = 0;
    // The desk's display (TCP) port.
    WORD m_port = 0;
    // Discovered: the announced flag byte, kept unchanged (any non-zero value means passworded).
    DWORD m_passworded = 0;
    BOOL m_autoDiscovered = TRUE;
    // GetTime64() at creation and at every announcement from the record's address.
    uint64_t m_lastSeen = 0;
};

// A desk name from the network made safe for a log line or the profile: every control character becomes '?',
// and with maxChars >= 0 at most that many characters are kept, followed by "..." when some were cut.
CString RemotePrintableText(const char* text, int maxChars = -1);
