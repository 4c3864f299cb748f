// The display's reassembly under Wine: a recorded stream of graphics packets, and RGBA upload packets of 3 MB
// (1024x768) and 64 MB (4096x4096) arriving in 32768-byte reads, each against memcpy of the same bytes in the same
// pieces, measured in the same run (best of the runs). Uploads go to a target that only counts them, so the time
// is the stream's own. They are measured back to back on one link, and as the first upload of a new link, whose
// receive buffer starts from nothing: its bytes land in memory the system hands out fresh, so memcpy into memory
// just allocated is measured beside it. Last, a header announcing a packet just under the cap with 1 KB behind it.
//
// Measured under Wine 8.0, x86_64, 8 cores shared (load 17 to 27), AMD EPYC, RelWithDebInfo (`make bench`),
// before (buffer doubled as it grew, each read copied in from a chunk on the stack) and after (reads straight into
// the accumulator, a large packet reserved once) in one run each:
//   graphics stream, 713800 bytes: 9.0 x memcpy before, 8.1 x after
//   upload 3 MB on a link: 2.0 x memcpy before, 1.5 x after (0.11 ms, memcpy 0.08 ms)
//   upload 64 MB on a link: 1.7 x memcpy before, 1.2 x after (5.5 ms, memcpy 4.7 ms)
//   upload 3 MB on a new link: 886 x memcpy (2.5 x memcpy into fresh memory) before, 196 x (0.7 x) after
//   upload 64 MB on a new link: 199 x memcpy (1.1 x memcpy into fresh memory) before, 183 x (1.4 x) after; a
//     fresh page costs about 100 times its copy on this machine, and its cost varies by half from run to run
//   hostile header: 0.005 ms before and after (no reserve for a few bytes), as a complete packet of its bytes
// Once a read without memory closes the link, main at 24482ea against this code, in turn, on 2026-12-15 at load
// about 1 (and `make bench` beside it): graphics stream 7.9 -> 7.9-8.9 x memcpy, upload 3 MB 1.1 -> 1.2-1.3 x,
// 64 MB 1.1 -> 1.0-1.2 x, hostile header 1.0 -> 0.8-1.0: the same within the spread of runs.
#include "bench/win32/BenchClock.h"
#include "tests/support/RecordingDisplayCore.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
volatile BYTE g_sink = 0; // keeps a copy into memory that is freed at once from being left out

// Best of a few runs, in milliseconds.
double Time(int runs, const std::function<void()>& work) {
    return BenchBest(runs, 1, work);
}

class CCountingDisplay : public CRecordingDisplayCore {
public:
    const Bytes* stream = nullptr;
    size_t readAt = 0, arrived = 0;
    uint64_t bytes = 0;

    // Delivers the stream one notification per 32768 bytes.
    void Play(const Bytes& s) {
        stream = &s;
        readAt = arrived = 0;
        while (arrived < s.size()) {
            arrived += std::min<size_t>(REMOTE_RECEIVE_CHUNK, s.size() - arrived);
            OnReceive(0);
        }
    }

protected:
    int ReceiveFromLink(void* buffer, int length) override {
        const size_t n = std::min(arrived - readAt, (size_t)length);
        if (n == 0) {
            return -1;
        }
        memcpy(buffer, stream->data() + readAt, n);
        readAt += n;
        return (int)n;
    }
    int SendToLink(const void*, int length) override { return length; }
    void ExecuteGfxCommands(DWORD length, const BYTE*) override { bytes += length; }
    void OnImageUpload(DWORD, DWORD, DWORD, BOOL, const BYTE*, DWORD count) override { bytes += count; }
};

Bytes GraphicsStream() {
    Bytes stream;
    for (int frame = 0; frame < 400; ++frame) {
        Payload commands;
        commands.U8(2).U8(0);
        for (int i = 0; i < 60 + frame % 200; ++i) {
            commands.U8(18).U8(9).U16((WORD)i).U16(10).U16((WORD)(i + 50)).U16(40).U8(3);
        }
        commands.U8(3).U8(0).U8(255);
        const Bytes& block = commands;
        const Bytes packet =
            DeskPacket("DGfx", Payload().U32(0).U8(frame % 4 ? 0 : 1).U32((DWORD)block.size()).Raw(block));
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    return stream;
}

Bytes Upload(DWORD width, DWORD height) {
    const DWORD count = width * height * 4;
    return DeskPacket("ImgU", Payload().U32(0).U32(1).U32(count).U32(width).U32(height).U32(1).Fill(count, 0x80));
}

// memcpy of the stream in 32768-byte pieces into target.
void CopyInReads(BYTE* target, const Bytes& stream) {
    for (size_t at = 0; at < stream.size(); at += REMOTE_RECEIVE_CHUNK) {
        memcpy(target + at, stream.data() + at, std::min<size_t>(REMOTE_RECEIVE_CHUNK, stream.size() - at));
    }
}

CCountingDisplay* NewConnectedDisplay() {
    CCountingDisplay* display = new CCountingDisplay;
    display->surface = true;
    display->m_state = REMOTE_STATE_CONNECTED;
    return display;
}

void Report(const char* name, const Bytes& stream, int runs) {
    Bytes target(stream.size());
    const double copy = Time(runs, [&] { CopyInReads(target.data(), stream); });
    // On a link: the same display plays the stream again and again, as a desk sends page after page.
    CCountingDisplay* onLink = NewConnectedDisplay();
    onLink->Play(stream);
    const double reassembly = Time(runs, [&] { onLink->Play(stream); });
    delete onLink;
    printf("%-24s %9zu bytes: reassembly %8.2f ms, memcpy %6.2f ms, ratio %.1f\n", name, stream.size(), reassembly,
           copy, copy > 0 ? reassembly / copy : 0.0);
}

// The first upload on a new link: the receive buffer starts from nothing, so the bytes land in memory the system
// hands out fresh; memcpy into memory just allocated is measured beside memcpy into memory already there.
void ReportNewLink(const char* name, const Bytes& stream, int runs) {
    Bytes target(stream.size());
    const double copy = Time(runs, [&] { CopyInReads(target.data(), stream); });
    const double freshCopy = Time(runs, [&] {
        BYTE* fresh = (BYTE*)malloc(stream.size());
        if (fresh) {
            CopyInReads(fresh, stream);
            g_sink += fresh[stream.size() / 2];
        }
        free(fresh);
    });
    const double reassembly = Time(runs, [&] {
        CCountingDisplay* display = NewConnectedDisplay();
        display->Play(stream);
        delete display;
    });
    printf("%-24s %9zu bytes: reassembly %8.2f ms, memcpy %6.2f ms, ratio %.1f; into fresh memory %6.2f ms, "
           "ratio %.1f\n",
           name, stream.size(), reassembly, copy, copy > 0 ? reassembly / copy : 0.0, freshCopy,
           freshCopy > 0 ? reassembly / freshCopy : 0.0);
}
// A header that announces a packet just under the cap, followed by 1 KB: the time a new link's display spends on
// it (reserving, reading, giving back), against the same bytes as one complete packet.
void ReportHostileHeader(int runs) {
    const Bytes hostile = Join({DeskPacket("ImgU", Bytes(), 1, REMOTE_MAX_PACKET_LENGTH - 1), Bytes(1024, 0x80)});
    const Bytes whole = DeskPacket("ImgU", Bytes(1024, 0x80));
    const auto play = [&](const Bytes& stream) {
        return Time(runs, [&] {
            CCountingDisplay* display = NewConnectedDisplay();
            display->Play(stream);
            delete display;
        });
    };
    const double awaited = play(hostile), complete = play(whole);
    printf("%-24s %9lu bytes announced: %6.3f ms, a complete packet of its bytes %6.3f ms, ratio %.1f\n",
           "hostile header", (unsigned long)(REMOTE_MAX_PACKET_LENGTH - 1), awaited, complete,
           complete > 0 ? awaited / complete : 0.0);
}
} // namespace

int main() {
    const Bytes small = Upload(1024, 768), large = Upload(4096, 4096);
    Report("graphics stream", GraphicsStream(), 20);
    Report("upload 3 MB", small, 10);
    Report("upload 64 MB", large, 3);
    ReportNewLink("upload 3 MB, new link", small, 10);
    ReportNewLink("upload 64 MB, new link", large, 3);
    ReportHostileHeader(20);
    return 0;
}
