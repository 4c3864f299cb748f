// The platform calls behind the millisecond clock (posix/ and win32/ hold one each).
#pragma once

#include "framework/WinTypes.h"

// The system's 32-bit millisecond tick (timeGetTime on Windows).
DWORD XTimeSystemTick();
void XTimeSleepOneMs();
