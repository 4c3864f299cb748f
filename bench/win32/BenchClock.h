// Timing for the benchmark drivers under Wine: the performance counter in milliseconds, best of a few runs.
#pragma once

#include "framework/WinTypes.h"

#include <algorithm>
#include <functional>

inline double BenchNow() {
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) {
        ::QueryPerformanceFrequency(&frequency);
    }
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// Milliseconds per call of work, the best of `runs` runs of `repeats` calls; GDI's batch is flushed around each.
inline double BenchBest(int runs, int repeats, const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        ::GdiFlush();
        const double start = BenchNow();
        for (int i = 0; i < repeats; ++i) {
            work();
        }
        ::GdiFlush();
        best = std::min(best, (BenchNow() - start) / repeats);
    }
    return best;
}
