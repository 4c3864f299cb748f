/*
 * Builds one outgoing packet. WriteHeader lays down a header whose length is zero, Write and
 * WriteString append fields, and FinishPacket patches the total length into bytes 8 to 11 and
 * reports whether the packet may be sent. A failed write only sets m_failed, which nothing clears,
 * so later writes still append behind the dropped bytes.
 */
#include "protocol/RemoteNetworkBuilder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint64_t kGrowSpare = 1024;
constexpr uint64_t kMaxBytes = 0xFFFFFFFFu;
} // namespace

CRemoteNetworkBuilder::~CRemoteNetworkBuilder() {
    free(m_data);
}

void CRemoteNetworkBuilder::Write(DWORD len, const void* bytes) {
    if (len > 0 && !bytes) {
        m_failed = TRUE;
        return;
    }
    // Summed in 64 bits so that a size near 4 GB cannot wrap. For example, the 16 header bytes on
    // an empty builder give a 1040-byte block, and the next 1024 bytes then fit without growing.
    const uint64_t needed = (uint64_t)m_size + len;
    if (!m_data || needed > m_capacity) {
        const uint64_t grown = needed + kGrowSpare;
        BYTE* block = grown <= kMaxBytes ? (BYTE*)realloc(m_data, (size_t)grown) : nullptr;
        if (!block) {
            m_failed = TRUE; // the old block, if any, stays
            return;
        }
        m_data = block;
        m_capacity = (DWORD)grown;
    }
    if (len > 0) {
        memcpy(m_data + m_size, bytes, len);
    }
    m_size = (DWORD)needed;
}

void CRemoteNetworkBuilder::WriteString(const char* text) {
    if (!text) {
        text = "";
    }
    const size_t length = strlen(text);
    if (length >= kMaxBytes) {
        m_failed = TRUE;
        return;
    }
    Write((DWORD)length + 1, text);
}

void CRemoteNetworkBuilder::PatchAt(DWORD offset, DWORD len, const void* bytes) {
    // The offset is checked against the size first, so len > size - offset cannot wrap.
    if (!m_data || offset > m_size || len > m_size - offset || (len > 0 && !bytes)) {
        return;
    }
    if (len > 0) {
        memmove(m_data + offset, bytes, len);
    }
}

void CRemoteNetworkBuilder::WriteHeader(DWORD tag) {
    const DWORD header[4] = {REMOTE_PACKET_MAGIC, REMOTE_PACKET_VERSION, 0, tag};
    Write(sizeof(header), header);
}

BOOL CRemoteNetworkBuilder::FinishPacket() {
    const DWORD length = m_size;
    // A packet shorter than 12 bytes has no length field, so PatchAt leaves it alone; the size
    // test below refuses anything under a full header.
    PatchAt(REMOTE_PACKET_LENGTH_OFFSET, sizeof(length), &length);
    return !m_failed && m_size >= REMOTE_PACKET_HEADER_SIZE;
}
