// The display's reassembly under Wine: a recorded stream of graphics packets, and large uploads arriving in
// 32768-byte reads, each against memcpy of the same bytes in the same run. Uploads go to a target that only
// counts them, so the time is the stream's own: reading, growing the receive buffer and cutting packets.
//
// Measured under Wine 8.0, x86_64, 8 cores shared, AMD EPYC, RelWithDebInfo (`make bench`), best of the runs:
//   graphics stream, 713800 bytes: 0.17 ms, memcpy 0.02 ms, ratio 10
//   upload 1024x768 RGBA, 3 MB: 37 ms (memcpy 0.1 ms); 742 ms when the receive buffer grew by each read's bytes
//     plus 1024, since Wine's realloc of a large block copies it every time; the buffer now doubles
//   upload 4096x4096 RGBA, 64 MB: 2.2 s (memcpy 4.6 ms), most of it in fresh pages and the doubling copies
#include "tests/support/RecordingDisplayCore.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
double Now() {
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) {
        ::QueryPerformanceFrequency(&frequency);
    }
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// Best of a few runs, in milliseconds.
double Time(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const double start = Now();
        work();
        best = std::min(best, Now() - start);
    }
    return best;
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

void Report(const char* name, const Bytes& stream, int runs) {
    // A new display each run: its receive buffer grows from nothing, as on a new link.
    const double reassembly = Time(runs, [&] {
        CCountingDisplay display;
        display.surface = true;
        display.m_state = REMOTE_STATE_CONNECTED;
        display.Play(stream);
    });
    Bytes target(stream.size());
    const double copy = Time(runs, [&] {
        for (size_t at = 0; at < stream.size(); at += REMOTE_RECEIVE_CHUNK) {
            memcpy(target.data() + at, stream.data() + at, std::min<size_t>(REMOTE_RECEIVE_CHUNK, stream.size() - at));
        }
    });
    printf("%-28s %9zu bytes: reassembly %8.2f ms, memcpy %6.2f ms, ratio %.1f\n", name, stream.size(), reassembly,
           copy, copy > 0 ? reassembly / copy : 0.0);
}
} // namespace

int main() {
    Report("graphics stream", GraphicsStream(), 20);
    Report("upload 1024x768 RGBA", Upload(1024, 768), 10);
    Report("upload 4096x4096 RGBA", Upload(4096, 4096), 3);
    return 0;
}
