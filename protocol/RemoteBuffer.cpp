/*
 * A ring over zero-filled storage with a read index and a write index. Put writes at the write
 * index, splitting at the end of storage. Read, Peek and Skip all go through Take, which copies
 * from the read index in up to two pieces and moves the index only when consuming.
 */
#include "protocol/RemoteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/SecureZero.h"

CRemoteBuffer::~CRemoteBuffer() {
    if (m_data) {
        SecureZero(m_data, m_capacity);
    }
    free(m_data);
}

BOOL CRemoteBuffer::Allocate(DWORD size) {
    if (m_data) {
        SecureZero(m_data, m_capacity);
    }
    free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_write = 0;
    m_read = 0;
    // Old storage is already dropped, so a 0-byte request leaves the buffer without storage.
    if (size == 0) {
        return FALSE;
    }
    m_data = (BYTE*)calloc(size, 1);
    if (!m_data) {
        return FALSE;
    }
    m_capacity = size;
    return TRUE;
}

DWORD CRemoteBuffer::GetUsed() const {
    // Capacity 8, read 6, write 2: the data wraps and the count is 8 - 6 + 2 = 4.
    return m_write >= m_read ? m_write - m_read : m_capacity - m_read + m_write;
}

DWORD CRemoteBuffer::GetFree() const {
    if (!m_data) {
        return 0;
    }
    // Same case: free is 6 - 2 - 1 = 3, so used plus free is 7, which is C - 1.
    return m_write < m_read ? m_read - m_write - 1 : m_capacity - m_write - 1 + m_read;
}

BOOL CRemoteBuffer::Put(const void* bytes, DWORD n) {
    if (n == 0) {
        return TRUE;
    }
    if (!bytes || n > GetFree()) {
        return FALSE;
    }
    const BYTE* src = (const BYTE*)bytes;
    // Capacity 8, write 6, n 4: 2 bytes go at the end, the write index wraps to 0, then 2 bytes go
    // at the start, leaving the write index at 2.
    const DWORD first = std::min(n, m_capacity - m_write);
    memcpy(m_data + m_write, src, first);
    m_write += first;
    if (m_write == m_capacity) {
        m_write = 0;
    }
    if (n > first) {
        memcpy(m_data, src + first, n - first);
        m_write = n - first;
    }
    return TRUE;
}

DWORD CRemoteBuffer::Take(BYTE* dst, DWORD n, bool consume) {
    DWORD read = m_read;
    DWORD taken = 0;
    if (read == m_write) {
        return 0;
    }
    // The data wraps, so the piece from the read index to the end of storage is taken first.
    if (read > m_write) {
        const DWORD count = std::min(n, m_capacity - read);
        if (dst && count > 0) {
            memcpy(dst, m_data + read, count);
        }
        if (consume) {
            SecureZero(m_data + read, count);
        }
        read += count;
        if (read == m_capacity) {
            read = 0;
        }
        n -= count;
        taken += count;
    }
    // Covers unwrapped data and the rest after a wrap; when n is already used up, count is 0.
    if (read < m_write) {
        const DWORD count = std::min(n, m_write - read);
        if (dst && count > 0) {
            memcpy(dst + taken, m_data + read, count);
        }
        if (consume) {
            SecureZero(m_data + read, count);
        }
        read += count;
        taken += count;
    }
    if (consume) {
        // Peek neither moves the read index nor zeroes bytes.
        m_read = read;
    }
    return taken;
}

DWORD CRemoteBuffer::Read(void* dst, DWORD n) {
    return dst ? Take((BYTE*)dst, n, true) : 0;
}

DWORD CRemoteBuffer::Peek(void* dst, DWORD n) {
    return dst ? Take((BYTE*)dst, n, false) : 0;
}

void CRemoteBuffer::Skip(DWORD n) {
    Take(nullptr, n, true);
}

void CRemoteBuffer::Reset() {
    if (m_data) {
        SecureZero(m_data, m_capacity);
    }
    m_write = 0;
    m_read = 0;
}
