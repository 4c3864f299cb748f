#include "foundation/XTimeSystem.h"

#include <mmsystem.h>

DWORD XTimeSystemTick() {
    return timeGetTime();
}

void XTimeSleepOneMs() {
    Sleep(1);
}
