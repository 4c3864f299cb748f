// CCriticalSection: a lock for the few places that take one. The Windows build wraps CRITICAL_SECTION; the
// native build's stand-in is in posix/.
#pragma once

#include "framework/WinTypes.h"

class CCriticalSection {
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock();
    BOOL Unlock();

private:
    // Storage for the platform's lock object, large enough for either (CRITICAL_SECTION is 40 bytes on Win64).
    alignas(16) unsigned char m_storage[64];
};

// Holds a lock for the life of a scope.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* section, BOOL initialLock = FALSE) : m_section(section) {
        if (initialLock) {
            Lock();
        }
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    BOOL Lock() {
        if (m_section && !m_locked) {
            m_locked = m_section->Lock();
        }
        return m_locked;
    }
    BOOL Unlock() {
        if (m_section && m_locked) {
            m_section->Unlock();
            m_locked = FALSE;
        }
        return TRUE;
    }

private:
    CCriticalSection* m_section;
    BOOL m_locked = FALSE;
};
