// Desk discovery's core: one announcement from a desk already known, with N desks known, each announcing in turn.
// The floor is decoding the same datagram alone, timed in the same run; "x_decode" is an announcement's time over
// it. The cost of an announcement must stay flat from 10 to 10,000 desks: records are found through the address
// index, never by walking the list. With the log attached the announcement also writes its log line, as in the
// program.
//
// Measured on x86_64, 8 cores shared with other work, AMD EPYC (Release), ns per announcement at 10 / 100 / 1000 /
// 10000 desks, the decode taking about 20 ns:
//   without the log: 98 / 108 / 112 / 129 (5.1x to 6.6x the decode)
//   with the log:    687 / 685 / 717 / 785 (35x to 40x; the native C library's local time is most of it)
// Before the address index, when every announcement walked the list: 87 / 317 / 1539 / 13917 without the log
// (3.5x to 731x the decode), 668 / 838 / 2182 / 15334 with it.
#include "bench/LocateDatagram.h"
#include "foundation/Log.h"
#include "protocol/RemoteListenerCore.h"
#include "protocol/RemoteNetworkPacket.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {
// Nanoseconds to decode the datagram, the best of a few batches.
double DecodeNs(CRemoteNetworkPacket& packet) {
    const int batch = 20000;
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) {
            RemoteLocateMessage message;
            benchmark::DoNotOptimize(ParseRemoteLocateMessage(packet, message));
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / batch);
    }
    return best;
}

void BM_Announcement(benchmark::State& state) {
    const int desks = (int)state.range(0);
    const bool logged = state.range(1) != 0;
    std::vector<std::string> addresses;
    for (int i = 0; i < desks; ++i) {
        addresses.push_back("10." + std::to_string(i >> 16 & 255) + "." + std::to_string(i >> 8 & 255) + "." +
                            std::to_string(i & 255));
    }
    const std::vector<BYTE> bytes = LocateDatagram("Stage Desk");
    CRemoteNetworkPacket packet;
    packet.Assign((DWORD)bytes.size(), bytes.data(), 0, 0);
    CLog log;
    CRemoteListenerCore listener;
    if (logged) {
        listener.SetLog(&log);
    }
    for (const std::string& address : addresses) {
        listener.OnLocateMessage(&packet, address.c_str(), 50000);
    }
    const double decodeNs = DecodeNs(packet);

    size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        listener.OnLocateMessage(&packet, addresses[next].c_str(), 50000);
        next = next + 1 < addresses.size() ? next + 1 : 0;
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    if (listener.GetDeskList().GetCount() != desks) {
        state.SkipWithError("an announcement added a desk instead of refreshing one");
    }
    state.counters["x_decode"] = took.count() / (double)state.iterations() / decodeNs;
}
} // namespace

BENCHMARK(BM_Announcement)->ArgNames({"desks", "log"})->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}});

BENCHMARK_MAIN();
