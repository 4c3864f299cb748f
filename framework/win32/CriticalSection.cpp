/*
 * Wraps a Win32 critical section kept in the object's own raw byte storage, created with no spin
 * count. The constructor throws a resource exception if creation fails, and Lock and Unlock return
 * TRUE on every call.
 */
#include "framework/CriticalSection.h"

#include "framework/win32/Exceptions.h"

static_assert(sizeof(CRITICAL_SECTION) <= 64, "lock storage too small");

CCriticalSection::CCriticalSection() {
    if (!InitializeCriticalSectionAndSpinCount(reinterpret_cast<CRITICAL_SECTION*>(m_storage), 0)) {
        AfxThrowResourceException();
    }
}
CCriticalSection::~CCriticalSection() { DeleteCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(m_storage)); }
BOOL CCriticalSection::Lock() {
    EnterCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(m_storage));
    return TRUE;
}
BOOL CCriticalSection::Unlock() {
    LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(m_storage));
    return TRUE;
}
