// The Win32 side of the callback timers: the one timer procedure that serves them all.
#pragma once

#include "foundation/CallbackTimer.h"

void CALLBACK CallbackTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
