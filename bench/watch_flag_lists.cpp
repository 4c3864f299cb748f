// Watch tables and flag lists: a desk may send large tables and a flag list naming every record. Accepting a
// table (copy and tests) is the baseline; applying a full flag list should cost a small multiple of it at every
// size, and the fitted complexity should be about N log N, never N squared.
//
// Measured on x86_64, 8 cores, AMD EPYC (Release): accept 1.2 N lg N, full list 65 N ns; at 262144 records a
// full list takes about three times as long as accepting the table.
#include "watch/WatchTable.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
void PutU32(std::vector<BYTE>& bytes, size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = (BYTE)(value >> (8 * i));
    }
}

// n records of 9 bytes numbered 1 to n, each named by the appended zero byte; and a list of every number,
// backwards.
void MakeTableAndList(DWORD n, std::vector<BYTE>& table, std::vector<BYTE>& list) {
    table.assign(12 + (size_t)n * 9, 0);
    PutU32(table, 0, n);
    PutU32(table, 4, 9);
    PutU32(table, 8, 12);
    list.assign(4 + (size_t)n * 4, 0);
    PutU32(list, 0, n);
    for (DWORD i = 0; i < n; ++i) {
        PutU32(table, 12 + (size_t)i * 9, i + 1);
        PutU32(table, 12 + (size_t)i * 9 + 4, (DWORD)table.size());
        PutU32(list, 4 + (size_t)i * 4, n - i);
    }
}

void BM_AcceptTable(benchmark::State& state) {
    std::vector<BYTE> table, list;
    MakeTableAndList((DWORD)state.range(0), table, list);
    CWatchTable watch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(watch.Accept(table.data(), (DWORD)table.size()));
    }
    state.SetComplexityN(state.range(0));
}

void BM_ApplyFullFlagList(benchmark::State& state) {
    std::vector<BYTE> table, list;
    MakeTableAndList((DWORD)state.range(0), table, list);
    CWatchTable watch;
    watch.Accept(table.data(), (DWORD)table.size());
    for (auto _ : state) {
        watch.ApplyFlagList(list.data(), (DWORD)list.size(), CWatchTable::FLAG_HIGHLIGHT);
    }
    state.SetComplexityN(state.range(0));
}
} // namespace

BENCHMARK(BM_AcceptTable)->RangeMultiplier(8)->Range(1 << 9, 1 << 18)->Complexity();
BENCHMARK(BM_ApplyFullFlagList)->RangeMultiplier(8)->Range(1 << 9, 1 << 18)->Complexity();
BENCHMARK_MAIN();
