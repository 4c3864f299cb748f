/*
 * Builds a std::recursive_mutex in place inside the object's raw storage; Lock and Unlock always
 * return TRUE.
 */
#include "framework/CriticalSection.h"

#include <mutex>
#include <new>

// Placement new writes into m_storage, so the build stops here if the mutex could outgrow that
// storage.
static_assert(sizeof(std::recursive_mutex) <= 64, "lock storage too small");

// Win32 critical sections are recursive; so is the stand-in.
CCriticalSection::CCriticalSection() { new (m_storage) std::recursive_mutex(); }
CCriticalSection::~CCriticalSection() { reinterpret_cast<std::recursive_mutex*>(m_storage)->~recursive_mutex(); }
BOOL CCriticalSection::Lock() {
    reinterpret_cast<std::recursive_mutex*>(m_storage)->lock();
    return TRUE;
}
BOOL CCriticalSection::Unlock() {
    reinterpret_cast<std::recursive_mutex*>(m_storage)->unlock();
    return TRUE;
}
