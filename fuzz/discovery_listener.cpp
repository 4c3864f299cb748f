// Desk discovery: the input is first handed over whole as one datagram, then read as a script of operations
// (datagrams from a few senders, ticks of the injected clock, manual desks added and removed), checking the
// list's invariants after each, and that the address index finds what a walk of the list finds.
#include "foundation/Log.h"
#include "foundation/XTime.h"
#include "protocol/RemoteListenerCore.h"
#include "protocol/RemoteNetworkPacket.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
DWORD g_tick = 0;
DWORD FakeTick() {
    return g_tick;
}

const char* const kAddresses[] = {"127.0.0.1", "127.0.0.2", "DeskHost", "deskhost"};
const char* const kAsked[] = {"127.0.0.1", "127.0.0.2", "DeskHost", "deskhost", "DESKHOST", "127.0.0.3", ""};

class CCheckingListener : public CRemoteListenerCore {
public:
    void OnDeskAdded(CRemoteListenerDesk* desk) override { Check(desk, true); }
    void OnDeskChanged(CRemoteListenerDesk* desk) override { Check(desk, true); }
    void OnDeskRemoved(CRemoteListenerDesk* desk) override { Check(desk, true); }

    void Check(CRemoteListenerDesk* desk, bool mustHold) const {
        bool held = false;
        int count = 0;
        for (CRemoteListenerDesk* d = GetFirstDesk(); d; d = d->GetNextDesk()) {
            held = held || d == desk;
            ++count;
        }
        if (count != GetDeskList().GetCount() || (mustHold && !held) || !IsIndexInStep()) {
            abort();
        }
        for (const char* address : kAsked) {
            CRemoteListenerDesk* walked = GetFirstDesk();
            while (walked && walked->m_address.CompareNoCase(address) != 0) {
                walked = walked->GetNextDesk();
            }
            if (FindDesk(address) != walked) {
                abort();
            }
        }
    }
    CRemoteListenerDesk* At(unsigned index) const {
        CRemoteListenerDesk* d = GetFirstDesk();
        while (d && index-- > 0) {
            d = d->GetNextDesk();
        }
        return d;
    }
};

struct Reader {
    const uint8_t* data;
    size_t size, pos = 0;
    bool More() const { return pos < size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetTickSourceForTest(FakeTick);
    g_tick = 0;
    CLog log;
    CCheckingListener listener;
    listener.SetLog(&log);
    CRemoteNetworkPacket packet;

    packet.Assign((DWORD)size, size ? data : nullptr, 0, 0);
    listener.OnLocateMessage(&packet, kAddresses[0], 50000);

    Reader in{data, size};
    for (int step = 0; step < 256 && in.More(); ++step) {
        switch (in.Byte() % 4) {
        case 0: { // a datagram of the next n bytes
            size_t n = in.Byte() | (size_t)in.Byte() << 8;
            n = n < in.size - in.pos ? n : in.size - in.pos;
            packet.Assign((DWORD)n, n ? in.data + in.pos : nullptr, 0, 0);
            in.pos += n;
            uint8_t from = in.Byte();
            listener.OnLocateMessage(&packet, kAddresses[from % 4], 50000 + (from >> 6));
            break;
        }
        case 1: { // time passes, then the tick
            g_tick += (DWORD)in.Byte() * 100;
            listener.OnTick();
            for (CRemoteListenerDesk* d = listener.GetFirstDesk(); d; d = d->GetNextDesk()) {
                if (d->m_autoDiscovered && GetTime64() - d->m_lastSeen > REMOTE_DESK_TIMEOUT_MS) {
                    abort();
                }
            }
            break;
        }
        case 2: { // a manual desk
            uint8_t pick = in.Byte();
            std::string name(pick & 7, (char)in.Byte());
            listener.AddDesk(name.c_str(), kAddresses[pick % 4], 8811, 8811, pick & 1);
            break;
        }
        case 3: // removal of a record, manual or not
            listener.RemoveDesk(listener.At(in.Byte()));
            break;
        }
        listener.Check(nullptr, false);
    }
    SetTickSourceForTest(nullptr);
    return 0;
}
