/*
 * Keeps received bytes in one of two ways: in a block it owns, filled by Append, Assign or a
 * receive followed by SetSize, or as a read-only view set by Attach. m_readBase points at
 * whichever one is read, and Append, Remove and Rebase let go of a view before they touch the
 * owned block. Reads advance m_position and never carry it past m_size. Every block comes from
 * AllocateBlock or ReallocateBlock, so the test hook can refuse it.
 */
#include "protocol/RemoteNetworkPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

static_assert(sizeof(RemotePacketHeader) == REMOTE_PACKET_HEADER_SIZE, "header is four packed u32");

namespace {
constexpr uint64_t kGrowSpare = 1024;
constexpr uint64_t kMaxBytes = 0xFFFFFFFFu;

// Set by SetPacketAllocationRefusalForTest; while it is NULL every allocation goes through.
bool (*g_refuseForTest)(size_t) = nullptr;

void* AllocateBlock(size_t bytes) {
    return g_refuseForTest && g_refuseForTest(bytes) ? nullptr : malloc(bytes);
}

void* ReallocateBlock(void* block, size_t bytes) {
    return g_refuseForTest && g_refuseForTest(bytes) ? nullptr : realloc(block, bytes);
}
} // namespace

void SetPacketAllocationRefusalForTest(bool (*refuse)(size_t bytes)) {
    g_refuseForTest = refuse;
}

CRemoteNetworkPacket::~CRemoteNetworkPacket() {
    free(m_buffer);
}

// Run first by Append, Remove and Rebase, so that none of them writes into, or counts the size of,
// an attached view's memory.
void CRemoteNetworkPacket::UseOwnedBuffer() {
    if (m_readBase != m_buffer) {
        // An attached view's size says nothing about the owned buffer, which holds no bytes after Attach.
        m_size = 0;
    }
    m_readBase = m_buffer;
}

BOOL CRemoteNetworkPacket::Append(DWORD len, const void* bytes) {
    UseOwnedBuffer();
    if (len > 0 && !bytes) {
        return FALSE;
    }
    const uint64_t needed = (uint64_t)m_size + len;
    if (!m_buffer || needed > m_capacity) {
        // Grows from the current capacity, not from the bytes needed. For example, capacity 1044
        // with 1040 used and len 10 gives 1044 + 10 + 1024 = 2078. On any failure the old block
        // and size stay as they were.
        const uint64_t grown = (uint64_t)m_capacity + len + kGrowSpare;
        if (grown > kMaxBytes) {
            return FALSE;
        }
        BYTE* block = (BYTE*)ReallocateBlock(m_buffer, (size_t)grown);
        if (!block) {
            return FALSE;
        }
        m_buffer = block;
        m_readBase = block;
        m_capacity = (DWORD)grown;
    }
    if (needed > m_capacity) {
        return FALSE;
    }
    if (len > 0) {
        memcpy(m_buffer + m_size, bytes, len);
    }
    m_size = (DWORD)needed;
    return TRUE;
}

BOOL CRemoteNetworkPacket::Attach(const void* p, DWORD size) {
    free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_readBase = (const BYTE*)p;
    m_size = p ? size : 0;
    m_position = 0;
    return p != nullptr;
}

BOOL CRemoteNetworkPacket::Read(void* dst, DWORD len) {
    // The position is checked against the size first, so len > size - position cannot wrap. With
    // size 20 and position 16, a read of 4 passes and a read of 5 fails. A zero-length read with a
    // NULL destination succeeds.
    if (!m_readBase || m_position > m_size || len > m_size - m_position) {
        return FALSE;
    }
    if (len > 0) {
        if (!dst) {
            return FALSE;
        }
        memcpy(dst, m_readBase + m_position, len);
    }
    m_position += len;
    return TRUE;
}

BOOL CRemoteNetworkPacket::ReadString(CString& out) {
    // A position at the end leaves no byte for even the NUL, so this fails before memchr runs.
    if (!m_readBase || m_position >= m_size) {
        return FALSE;
    }
    const BYTE* start = m_readBase + m_position;
    const DWORD left = m_size - m_position;
    const BYTE* nul = (const BYTE*)memchr(start, 0, left);
    if (!nul) {
        return FALSE;
    }
    const DWORD length = (DWORD)(nul - start);
    if (length > (DWORD)INT32_MAX) {
        return FALSE; // longer than a CString can hold
    }
    out = CString((const char*)start, (int)length);
    // Steps past the NUL. For the bytes 'a', 'b', 0, 'c' at position 0, out becomes "ab" and the
    // position becomes 3.
    m_position += length + 1;
    return TRUE;
}

BOOL CRemoteNetworkPacket::ReadHeader(RemotePacketHeader& out) {
    BYTE bytes[REMOTE_PACKET_HEADER_SIZE];
    // Reads into a local block first, so out stays untouched when fewer than 16 bytes remain. The
    // static_assert on the struct's size makes the copy fill exactly its four fields.
    if (!Read(bytes, sizeof(bytes))) {
        return FALSE;
    }
    memcpy(&out, bytes, sizeof(bytes));
    return TRUE;
}

BOOL CRemoteNetworkPacket::Remove(DWORD count, DWORD at) {
    UseOwnedBuffer();
    if (at > m_size || count > m_size - at) {
        return FALSE;
    }
    // The bytes after the deleted range slide down. For example, size 10 with at 2 and count 3
    // leaves 5 bytes behind; they move from 5..9 to 2..6, and the size becomes 7.
    const DWORD behind = m_size - at - count;
    if (count > 0 && behind > 0) {
        memmove(m_buffer + at, m_buffer + at + count, behind);
    }
    m_size -= count;
    return TRUE;
}

BOOL CRemoteNetworkPacket::Assign(DWORD size, const void* bytes, DWORD address, WORD port) {
    // A block at least size bytes long is reused as it is, so Assign never shrinks the capacity.
    if (m_capacity < size) {
        free(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
        m_size = 0;
        m_buffer = (BYTE*)AllocateBlock(size);
        if (m_buffer) {
            m_capacity = size;
        }
    }
    m_readBase = m_buffer;
    if (!m_buffer) {
        m_size = 0;
        return FALSE;
    }
    if (size > 0) {
        if (bytes) {
            // Uses memmove, so bytes may lie inside this packet's own block.
            memmove(m_buffer, bytes, size);
        } else {
            memset(m_buffer, 0, size);
        }
    }
    // Address and port are stored only once a block is there to hold the bytes.
    m_address = address;
    m_port = port;
    m_size = size;
    return TRUE;
}

BOOL CRemoteNetworkPacket::Rebase(DWORD capacity) {
    UseOwnedBuffer();
    const DWORD unread = GetRemaining();
    if (capacity < unread) {
        return FALSE;
    }
    const BYTE* from = m_buffer ? m_buffer + m_position : nullptr; // only read when unread > 0: position < size
    // Example: capacity 2078, size 100 and position 40 leave 60 bytes unread. Rebase(2078) moves
    // them to the front in place, and Rebase(64) copies them into a new 64-byte block and frees
    // the old one. Rebase(0) with nothing unread frees the block and leaves none.
    if (m_buffer && capacity == m_capacity) {
        if (unread > 0 && from != m_buffer) {
            memmove(m_buffer, from, unread);
        }
    } else {
        BYTE* block = capacity > 0 ? (BYTE*)AllocateBlock(capacity) : nullptr;
        if (capacity > 0 && !block) {
            return FALSE;
        }
        if (unread > 0) {
            memcpy(block, from, unread);
        }
        free(m_buffer);
        m_buffer = block;
        m_readBase = block;
        m_capacity = capacity;
    }
    m_size = unread;
    m_position = 0;
    return TRUE;
}

BOOL CRemoteNetworkPacket::SetSize(DWORD size) {
    if (!m_buffer || size > m_capacity) {
        return FALSE;
    }
    // m_position is kept as it was.
    m_readBase = m_buffer;
    m_size = size;
    return TRUE;
}
