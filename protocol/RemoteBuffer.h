// CRemoteBuffer: the fixed-size byte ring of the display's send queue. Packets go in whole or not at all and
// come out in pieces of any size, in order. One byte is always kept free so that a full ring never has equal
// indices: a ring of capacity C holds at most C - 1 bytes. Without storage it holds and accepts nothing.
// Bytes are overwritten with zeros as they are consumed or reset: the queue carries the desk password.
#pragma once

#include "framework/WinTypes.h"

class CRemoteBuffer {
public:
    CRemoteBuffer() = default;
    virtual ~CRemoteBuffer();
    CRemoteBuffer(const CRemoteBuffer&) = delete;
    CRemoteBuffer& operator=(const CRemoteBuffer&) = delete;

    // Drops any old storage and what it held; FALSE, leaving no storage, for 0 bytes or a failed allocation.
    BOOL Allocate(DWORD size);
    // All or nothing: FALSE without change when fewer than n bytes are free.
    BOOL Put(const void* bytes, DWORD n);
    // Up to n of the oldest bytes, in order; the count taken (0 when empty).
    DWORD Read(void* dst, DWORD n);
    DWORD Peek(void* dst, DWORD n);
    void Skip(DWORD n);
    DWORD GetUsed() const;
    DWORD GetFree() const;
    void Reset();

    DWORD GetCapacity() const { return m_capacity; }
    // The raw storage, for tests that check what stays behind.
    const BYTE* GetStorage() const { return m_data; }

private:
    // Takes up to n queued bytes into dst (none copied when dst is NULL); consumes them when consume is set.
    DWORD Take(BYTE* dst, DWORD n, bool consume);

    BYTE* m_data = nullptr;
    DWORD m_capacity = 0;
    DWORD m_write = 0;
    DWORD m_read = 0;
};
