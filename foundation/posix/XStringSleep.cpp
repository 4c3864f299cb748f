// Stand-in for Win32 Sleep(1) in the native build.
#include "foundation/XString.h"

#include <chrono>
#include <thread>

int SleepOneMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
