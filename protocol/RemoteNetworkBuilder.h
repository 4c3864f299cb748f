// CRemoteNetworkBuilder: one outgoing packet, written front to back into a growable block; the header's total
// length is patched in last. A write that cannot be stored (allocation failure, a size past 4 GB, no source
// bytes) drops its bytes and marks the builder failed for good: a failed packet would have later fields shifted,
// so senders must drop it instead of sending it.
//
// Typical sender:
//     CRemoteNetworkBuilder b;
//     b.WriteHeader(RemoteTag("DPng"));
//     b.Write(4, &displayId);
//     if (b.FinishPacket())
//         send b.GetData(), b.GetSize()
#pragma once

#include "framework/WinTypes.h"
#include "protocol/RemotePacketHeader.h"

class CRemoteNetworkBuilder {
public:
    CRemoteNetworkBuilder() = default;
    virtual ~CRemoteNetworkBuilder();
    CRemoteNetworkBuilder(const CRemoteNetworkBuilder&) = delete;
    CRemoteNetworkBuilder& operator=(const CRemoteNetworkBuilder&) = delete;

    // Appends len bytes, growing the block to the bytes needed plus 1024 spare.
    void Write(DWORD len, const void* bytes);
    // The text and its terminating NUL (a NULL text writes the empty text, one zero byte).
    void WriteString(const char* text);
    // Overwrites len already written bytes at offset; nothing happens when the range passes the written size.
    void PatchAt(DWORD offset, DWORD len, const void* bytes);

    // Magic, version 1, a zero total length and the tag.
    void WriteHeader(DWORD tag);
    // Patches the total length with the bytes written; TRUE when the packet is whole and may be sent.
    BOOL FinishPacket();

    BOOL IsFailed() const { return m_failed; }
    BOOL IsOk() const { return !m_failed; }
    const BYTE* GetData() const { return m_data; }
    DWORD GetSize() const { return m_size; }
    DWORD GetCapacity() const { return m_capacity; }

private:
    BYTE* m_data = nullptr;
    DWORD m_capacity = 0;
    DWORD m_size = 0;
    BOOL m_failed = FALSE;
};
