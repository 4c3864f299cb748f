// Reassembly and dispatch against memcpy of the same bytes in the same 32768-byte pieces, measured in the same
// run, the stream arriving in 32768-byte reads as the socket hands it out: a recorded stream of graphics packets
// (the target counts the command bytes, the socket keeps the acknowledgements), and RGBA upload packets of 3 MB
// (1024x768) and 64 MB (4096x4096) whose sink only counts them, so the time is the stream's own. Uploads are
// measured back to back on one link, and as the first upload of a new link, whose receive buffer starts from
// nothing: its bytes land in memory the system hands out fresh, so memcpy into fresh memory is measured too.
// Ratios are of CPU time.
//
// Measured natively, g++ Release, x86_64, 8 cores shared with other builds (load 17 to 27), AMD EPYC
// (`make bench`), before (buffer doubled as it grew, each read copied in from a chunk on the stack) and after
// (reads straight into the accumulator, a large packet reserved once) in one run each:
//   graphics stream, 906 KB: 3.7 x memcpy before, 3.0 to 4.2 x after (runs of the same build vary this much)
//   upload 3 MB on a link: 1.8 x memcpy before, 1.0 x after
//   upload 64 MB on a link: 1.5 x memcpy before, 1.2 x after
//   upload 3 MB on a new link: 1.6 x memcpy (1.7 x memcpy into fresh memory) before, 1.1 x (1.2 x) after
//   upload 64 MB on a new link: 76 x memcpy (0.6 x memcpy into fresh memory) before, 188 x (1.2 x) after. A
//     fresh page costs about 100 times its copy on this machine, and its cost varies from run to run by half:
//     the memcpy into fresh memory took 971 ms before and 590 ms after.
//   with a log attached (a line per packet): 16.4 x memcpy before, 15.6 to 25.8 x after.
// Once a read without memory closes the link (a check of a hook in the packet's allocation), the two builds in turn
// three times on 2026-12-15: graphics stream 3.8-4.9 x memcpy before, 3.5-3.9 x after.
#include "foundation/Log.h"
#include "protocol/RemoteListenerDesk.h"
#include "tests/support/RecordingDisplayCore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {
// A recorded session's shape: frames of a few hundred commands, every fourth acknowledged, pings in between.
Bytes RecordStream() {
    Bytes stream;
    DWORD sequence = 0;
    for (int frame = 0; frame < 400; ++frame) {
        Payload commands;
        commands.U8(2).U8(0); // BEGINFRAME
        for (int i = 0; i < 60 + frame % 200; ++i) {
            switch (i % 4) {
            case 0: // FILLRECT
                commands.U8(18).U8(9).U16((WORD)i).U16(10).U16((WORD)(i + 50)).U16(40).U8(3);
                break;
            case 1: // LINE
                commands.U8(17).U8(9).U16(0).U16((WORD)i).U16(1023).U16((WORD)i).U8(5);
                break;
            case 2: // TEXT
                commands.U8(19).U8(24).U8(0).U8(7).U16(0).U16(0).U16(1023).U16(767).U16((WORD)i).U16(20);
                commands.Str("Channel 12");
                break;
            default: // PIXEL
                commands.U8(16).U8(5).U16((WORD)i).U16((WORD)i).U8(1);
                break;
            }
        }
        commands.U8(3).U8(0).U8(255); // ENDFRAME, END
        const Bytes& block = commands;
        const BYTE token = frame % 4 == 0 ? (BYTE)(1 + frame % 250) : 0;
        Bytes packet = DeskPacket("DGfx", Payload().U32(0).U8(token).U32((DWORD)block.size()).Raw(block));
        stream.insert(stream.end(), packet.begin(), packet.end());
        if (frame % 10 == 0) {
            Bytes ping = DeskPacket("DPng", Payload().U32(0).U32(sequence++));
            stream.insert(stream.end(), ping.begin(), ping.end());
        }
    }
    return stream;
}

const Bytes& Stream() {
    static const Bytes stream = RecordStream();
    return stream;
}

// Reads from the recorded stream without moving it, and keeps only counts of what it is given.
class CBenchDisplay : public CRecordingDisplayCore {
public:
    const Bytes* stream = nullptr;
    size_t readAt = 0;
    size_t arrived = 0; // bytes of the stream that have reached the socket
    uint64_t commandBytes = 0;
    uint64_t uploadBytes = 0;

    // Delivers the whole stream, one notification per 32768 bytes that arrive.
    void Play() {
        readAt = 0;
        arrived = 0;
        while (arrived < stream->size()) {
            const size_t left = stream->size() - arrived;
            arrived += left < REMOTE_RECEIVE_CHUNK ? left : REMOTE_RECEIVE_CHUNK;
            OnReceive(0);
        }
    }

protected:
    int ReceiveFromLink(void* buffer, int length) override {
        const size_t left = arrived - readAt;
        if (left == 0) {
            return -1;
        }
        const size_t n = left < (size_t)length ? left : (size_t)length;
        memcpy(buffer, stream->data() + readAt, n);
        readAt += n;
        return (int)n;
    }
    int SendToLink(const void*, int length) override { return length; }
    void ExecuteGfxCommands(DWORD length, const BYTE* commands) override {
        commandBytes += length;
        benchmark::DoNotOptimize(commands);
    }
    void OnImageUpload(DWORD, DWORD, DWORD, BOOL, const BYTE* pixels, DWORD count) override {
        uploadBytes += count;
        benchmark::DoNotOptimize(pixels);
    }
};

void Reassemble(benchmark::State& state, bool withLog) {
    CLog log;
    CRemoteListenerDesk desk;
    desk.m_address = "127.0.0.1";
    CBenchDisplay display;
    display.surface = true;
    display.Connect(&desk, "", FALSE);
    display.m_state = REMOTE_STATE_CONNECTED;
    display.m_log = withLog ? &log : nullptr;
    display.stream = &Stream();
    display.Play();
    for (auto _ : state) {
        display.Play();
    }
    benchmark::DoNotOptimize(display.commandBytes);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)Stream().size());
}

// memcpy of the stream into target in the same 32768-byte pieces as the reads.
void CopyInReads(BYTE* target, const Bytes& stream) {
    for (size_t at = 0; at < stream.size(); at += REMOTE_RECEIVE_CHUNK) {
        const size_t n = stream.size() - at < REMOTE_RECEIVE_CHUNK ? stream.size() - at : REMOTE_RECEIVE_CHUNK;
        memcpy(target + at, stream.data() + at, n);
    }
}

// memcpy into memory that is already there.
void Memcpy(benchmark::State& state, const Bytes& stream) {
    Bytes target(stream.size());
    for (auto _ : state) {
        CopyInReads(target.data(), stream);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream.size());
}

// One RGBA upload packet of width by height pixels.
const Bytes& Upload(DWORD width, DWORD height) {
    static std::map<DWORD, Bytes> uploads;
    Bytes& upload = uploads[width * height];
    if (upload.empty()) {
        const DWORD count = width * height * 4;
        upload = DeskPacket("ImgU", Payload().U32(0).U32(1).U32(count).U32(width).U32(height).U32(1).Fill(count, 0x80));
    }
    return upload;
}

// Uploads back to back on one display, as a desk sends page after page.
void ReassembleUpload(benchmark::State& state, const Bytes& upload) {
    CRemoteListenerDesk desk;
    desk.m_address = "127.0.0.1";
    CBenchDisplay display;
    display.Connect(&desk, "", FALSE);
    display.m_state = REMOTE_STATE_CONNECTED;
    display.stream = &upload;
    display.Play(); // the first upload of the link is measured below
    for (auto _ : state) {
        display.Play();
    }
    benchmark::DoNotOptimize(display.uploadBytes);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)upload.size());
}

// The first upload on a new link: the receive buffer starts from nothing, so the bytes land in memory the system
// hands out fresh.
void ReassembleUploadOnNewLink(benchmark::State& state, const Bytes& upload) {
    CRemoteListenerDesk desk;
    desk.m_address = "127.0.0.1";
    uint64_t bytes = 0;
    for (auto _ : state) {
        CBenchDisplay display;
        display.Connect(&desk, "", FALSE);
        display.m_state = REMOTE_STATE_CONNECTED;
        display.stream = &upload;
        display.Play();
        bytes += display.uploadBytes;
    }
    benchmark::DoNotOptimize(bytes);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)upload.size());
}

// memcpy into memory allocated for it and freed after.
void MemcpyFresh(benchmark::State& state, const Bytes& stream) {
    for (auto _ : state) {
        BYTE* target = (BYTE*)malloc(stream.size());
        if (target) {
            CopyInReads(target, stream);
        }
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
        free(target);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream.size());
}

BENCHMARK_CAPTURE(Memcpy, Graphics, Stream());
BENCHMARK_CAPTURE(Reassemble, Graphics, false);
BENCHMARK_CAPTURE(Reassemble, GraphicsWithLog, true);
BENCHMARK_CAPTURE(Memcpy, Upload3MB, Upload(1024, 768));
BENCHMARK_CAPTURE(MemcpyFresh, Upload3MB, Upload(1024, 768));
BENCHMARK_CAPTURE(ReassembleUpload, Upload3MB, Upload(1024, 768));
BENCHMARK_CAPTURE(ReassembleUploadOnNewLink, Upload3MB, Upload(1024, 768));
BENCHMARK_CAPTURE(Memcpy, Upload64MB, Upload(4096, 4096))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemcpyFresh, Upload64MB, Upload(4096, 4096))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReassembleUpload, Upload64MB, Upload(4096, 4096))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReassembleUploadOnNewLink, Upload64MB, Upload(4096, 4096))->Unit(benchmark::kMillisecond);

// Prints each reassembly's CPU time as a ratio to its floors', measured in the same run (CPU time, since the
// machine is shared and the work is one thread's).
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            m_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        printf("stream: %zu bytes of DGfx and DPng packets\n", Stream().size());
        const char* const pairs[][2] = {
            {"Reassemble/Graphics", "Memcpy/Graphics"},
            {"Reassemble/GraphicsWithLog", "Memcpy/Graphics"},
            {"ReassembleUpload/Upload3MB", "Memcpy/Upload3MB"},
            {"ReassembleUploadOnNewLink/Upload3MB", "Memcpy/Upload3MB"},
            {"ReassembleUploadOnNewLink/Upload3MB", "MemcpyFresh/Upload3MB"},
            {"ReassembleUpload/Upload64MB", "Memcpy/Upload64MB"},
            {"ReassembleUploadOnNewLink/Upload64MB", "Memcpy/Upload64MB"},
            {"ReassembleUploadOnNewLink/Upload64MB", "MemcpyFresh/Upload64MB"},
        };
        for (const auto& pair : pairs) {
            const auto work = m_times.find(pair[0]), floor = m_times.find(pair[1]);
            if (work != m_times.end() && floor != m_times.end() && floor->second > 0) {
                printf("%s: %.1f x %s\n", pair[0], work->second / floor->second, pair[1]);
            }
        }
    }

private:
    std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
