#include "foundation/XTimeSystem.h"

#include <cstdint>
#include <ctime>

// Truncated to 32 bits like the Windows tick, so the native build wraps the same way.
DWORD XTimeSystemTick() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (DWORD)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u);
}

int64_t XTimeSystemSeconds() {
    return (int64_t)std::time(nullptr);
}

void XTimeSleepOneMs() {
    struct timespec oneMs = {0, 1000000};
    nanosleep(&oneMs, nullptr);
}
