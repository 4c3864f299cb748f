// Callback timers: periodic thread timers that call a plain function with a context and a user value.
// The registry below is portable; SetCallbackTimer and KillCallbackTimer make and end the system's thread
// timers (Windows build, foundation/win32/CallbackTimer.cpp) and are used only on the thread that runs the
// message loop.
#pragma once

#include "framework/MapPtrToPtr.h"
#include "framework/WinTypes.h"

typedef void (*CallbackTimerFunc)(void* context, DWORD user);

// Timer id -> callback, context and user value. An id is in all three from SetCallbackTimer to
// KillCallbackTimer.
extern CMapPtrToPtr g_CallbackTimerProcs;
extern CMapPtrToPtr g_CallbackTimerContexts;
extern CMapPtrToPtr g_CallbackTimerUserData;

// Starts a timer that calls callback(context, user) every ms milliseconds. Returns its id, or 0 when no timer
// could be made (or callback is NULL); nothing is registered then.
UINT_PTR SetCallbackTimer(CallbackTimerFunc callback, UINT ms, void* context, DWORD user);
// Ends the timer; a timer message already queued for it then calls nothing.
void KillCallbackTimer(UINT_PTR id);

// The registry under the timers: stores (replacing an entry of the same id), forgets, and calls the callback of
// an id only when all three maps hold it.
void RegisterCallbackTimer(UINT_PTR id, CallbackTimerFunc callback, void* context, DWORD user);
void UnregisterCallbackTimer(UINT_PTR id);
void CallCallbackTimer(UINT_PTR id);
