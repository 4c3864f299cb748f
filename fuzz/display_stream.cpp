// Arbitrary byte streams, cut at arbitrary points, through the display's reassembly and dispatch in each of the
// eight connection states, with the tick running between reads.
//
// Input: byte 0 picks the state (bits 0-2), whether the display has a surface (bit 3), whether a watch sink is
// attached (bit 4), whether the socket refuses to send (bit 5) and whether each cut is followed by 40000 zero
// bytes in whole reads (bits 6 and 7 both set), so that long packets outgrow a read and get their reserve; byte 1
// seeds the cut points and the clock steps; the rest is the stream.
#include "foundation/Log.h"
#include "foundation/XTime.h"
#include "protocol/RemoteListenerDesk.h"
#include "tests/support/RecordingDisplayCore.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {
DWORD g_tick = 0;
DWORD Tick() {
    return g_tick;
}

class CNullWatchSink : public IRemoteWatchSink {
public:
    void SetChannelTable(const BYTE*, DWORD length) override { m_bytes += length; }
    void SetGroupTable(const BYTE*, DWORD length) override { m_bytes += length; }
    void SetHighlightedChannels(const BYTE*, DWORD length) override { m_bytes += length; }
    void SetHighlightedGroups(const BYTE*, DWORD length) override { m_bytes += length; }
    void SetRemDimChannels(const BYTE*, DWORD length) override { m_bytes += length; }
    void SetRemDimGroups(const BYTE*, DWORD length) override { m_bytes += length; }
    uint64_t m_bytes = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    g_tick = 1000000;
    SetTickSourceForTest(&Tick);

    CLog log;
    CRemoteListenerDesk desk;
    desk.m_address = "127.0.0.1";
    desk.m_port = 8811;
    CNullWatchSink watch;
    {
        CRecordingDisplayCore display;
        display.m_log = &log;
        display.surface = (data[0] & 0x08) != 0;
        display.sendRoom = (data[0] & 0x20) ? 0 : SIZE_MAX;
        display.m_watchInterface = (data[0] & 0x10) ? &watch : nullptr;
        display.m_displayWidth = 1024;
        display.m_displayHeight = 768;
        display.Connect(&desk, "pw", FALSE);
        display.m_state = data[0] & 7;

        uint32_t seed = 0x9E3779B9u ^ data[1];
        size_t at = 2;
        while (at < size) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // Mostly short cuts, sometimes a long one, so packets end up split and joined every way.
            const size_t cut = (seed & 0x100) ? (seed & 0xFFF) + 1 : (seed & 0x1F) + 1;
            const size_t n = cut < size - at ? cut : size - at;
            display.incoming.assign(data + at, data + at + n);
            display.receiveLimit = (int)((seed >> 12) & 0x3FF) + 1;
            display.OnReceive(0);
            if ((data[0] & 0xC0) == 0xC0) {
                display.incoming.assign(40000, 0);
                display.receiveLimit = INT_MAX;
                display.OnReceive(0);
            }
            at += n;
            g_tick += (seed >> 22) & 0x3FFF; // up to 16 s between reads
            display.OnTick();
            display.gfxBlocks.clear();
            display.uploads.clear();
            display.sent.clear();
            if (display.sendRoom == 0 && (seed & 0x200)) {
                display.sendRoom = SIZE_MAX;
                display.OnSend(0);
            }
        }
        display.Disconnect(FALSE, "done");
    }
    SetTickSourceForTest(nullptr);
    return 0;
}
