// The platform calls behind the millisecond clock (posix/ and win32/ hold one each).
#pragma once

#include "framework/WinTypes.h"

#include <cstdint>

// The system's 32-bit millisecond tick (timeGetTime on Windows).
DWORD XTimeSystemTick();
// The calendar time in whole seconds since 1970 (UTC), the value the C library's time() gives; -1 when the
// system has none.
int64_t XTimeSystemSeconds();
void XTimeSleepOneMs();
