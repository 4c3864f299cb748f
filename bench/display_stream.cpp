// Reassembly and dispatch of a recorded stream of graphics packets into a recording target, against memcpy of
// the same bytes measured in the same run. The stream arrives in 32768-byte reads, as the socket hands it out;
// the target counts the command bytes it is given and the socket keeps the acknowledgements.
//
// Measured natively, g++ Release, x86_64, 8 cores shared with other builds (load about 25), AMD EPYC
// (`make bench`): 906 KB stream, memcpy 17 us; reassembly and dispatch 70 us, 4.1 x memcpy; with a log attached
// (a line per packet) 353 us, 20.5 x.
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
    for (auto _ : state) {
        display.readAt = 0;
        display.arrived = 0;
        // One notification per 32768 bytes that arrive.
        while (display.arrived < Stream().size()) {
            const size_t left = Stream().size() - display.arrived;
            display.arrived += left < REMOTE_RECEIVE_CHUNK ? left : REMOTE_RECEIVE_CHUNK;
            display.OnReceive(0);
        }
    }
    benchmark::DoNotOptimize(display.commandBytes);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)Stream().size());
}

void BM_Memcpy(benchmark::State& state) {
    Bytes target(Stream().size());
    for (auto _ : state) {
        for (size_t at = 0; at < Stream().size(); at += REMOTE_RECEIVE_CHUNK) {
            const size_t n = Stream().size() - at < REMOTE_RECEIVE_CHUNK ? Stream().size() - at : REMOTE_RECEIVE_CHUNK;
            memcpy(target.data() + at, Stream().data() + at, n);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)Stream().size());
}

void BM_ReassembleAndDispatch(benchmark::State& state) {
    Reassemble(state, false);
}
void BM_ReassembleAndDispatchWithLog(benchmark::State& state) {
    Reassemble(state, true);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_ReassembleAndDispatch);
BENCHMARK(BM_ReassembleAndDispatchWithLog);

// Prints each benchmark's time per stream as a ratio to memcpy's, measured in the same run.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double base = m_times["BM_Memcpy"];
        printf("stream: %zu bytes of DGfx and DPng packets\n", Stream().size());
        for (const auto& entry : m_times) {
            if (entry.first != "BM_Memcpy" && base > 0) {
                printf("%s: %.1f x memcpy\n", entry.first.c_str(), entry.second / base);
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
