/*
 * Three parallel maps keyed by timer id hold each timer's callback, context and user value.
 * Registering writes all three, unregistering removes all three, and CallCallbackTimer runs the
 * callback only when all three hold the id.
 */
#include "foundation/CallbackTimer.h"

CMapPtrToPtr g_CallbackTimerProcs(10);
CMapPtrToPtr g_CallbackTimerContexts(10);
CMapPtrToPtr g_CallbackTimerUserData(10);

namespace {
void* Key(UINT_PTR id) {
    return reinterpret_cast<void*>(id);
}
} // namespace

void RegisterCallbackTimer(UINT_PTR id, CallbackTimerFunc callback, void* context, DWORD user) {
    g_CallbackTimerProcs.SetAt(Key(id), reinterpret_cast<void*>(callback));
    g_CallbackTimerContexts.SetAt(Key(id), context);
    // The DWORD user value is widened into a pointer slot and narrowed back in CallCallbackTimer.
    g_CallbackTimerUserData.SetAt(Key(id), reinterpret_cast<void*>((UINT_PTR)user));
}

void UnregisterCallbackTimer(UINT_PTR id) {
    g_CallbackTimerProcs.RemoveKey(Key(id));
    g_CallbackTimerContexts.RemoveKey(Key(id));
    g_CallbackTimerUserData.RemoveKey(Key(id));
}

void CallCallbackTimer(UINT_PTR id) {
    void *callback, *context, *user;
    // An unregistered id finds no entry, so a timer message queued for it calls nothing.
    if (g_CallbackTimerProcs.Lookup(Key(id), callback) && g_CallbackTimerContexts.Lookup(Key(id), context) &&
        g_CallbackTimerUserData.Lookup(Key(id), user) && callback) {
        // The callback may kill or set timers: everything it needs is copied out of the maps already.
        reinterpret_cast<CallbackTimerFunc>(callback)(context, (DWORD) reinterpret_cast<UINT_PTR>(user));
    }
}
