#include "foundation/XTimeSystem.h"

#include <mmsystem.h>

DWORD XTimeSystemTick() {
    return timeGetTime();
}

int64_t XTimeSystemSeconds() {
    // The C library's time() asks for the time zone on every call under Wine (about 5 us); the system time it is
    // computed from costs next to nothing.
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const uint64_t since1601 = (uint64_t)now.dwHighDateTime << 32 | now.dwLowDateTime; // 100 ns units
    const uint64_t from1601To1970 = 116444736000000000ull;
    return since1601 < from1601To1970 ? -1 : (int64_t)((since1601 - from1601To1970) / 10000000u);
}

void XTimeSleepOneMs() {
    Sleep(1);
}
