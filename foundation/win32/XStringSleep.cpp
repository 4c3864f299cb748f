/*
 * Sleeps for one millisecond through Win32 Sleep, then returns 0.
 */
#include "foundation/XString.h"

int SleepOneMillisecond() {
    Sleep(1);
    return 0;
}
