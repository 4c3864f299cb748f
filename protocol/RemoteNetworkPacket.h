// CRemoteNetworkPacket: received bytes from a desk, read with checked reads. It serves either as an accumulator
// that owns its bytes (Append, Remove, Assign) or as a view of one packet in someone else's memory (Attach).
// Every read is tested against the end of the data in a form that cannot overflow, and a read that does not fit
// fails without moving the position or writing its destination.
#pragma once

#include "framework/String.h"
#include "framework/WinTypes.h"
#include "protocol/RemotePacketHeader.h"

#include <cstddef>

class CRemoteNetworkPacket {
public:
    CRemoteNetworkPacket() = default;
    virtual ~CRemoteNetworkPacket();
    CRemoteNetworkPacket(const CRemoteNetworkPacket&) = delete;
    CRemoteNetworkPacket& operator=(const CRemoteNetworkPacket&) = delete;

    // Adds len bytes at the end of the owned buffer, growing it by len + 1024 spare when they do not fit. On an
    // attached packet the view is let go first: the packet becomes an empty owned accumulator.
    BOOL Append(DWORD len, const void* bytes);
    // Frees the owned buffer and reads from p (size bytes, position 0) without copying. NULL gives an empty
    // packet on which every read fails.
    BOOL Attach(const void* p, DWORD size);
    BOOL Read(void* dst, DWORD len);
    // One NUL-terminated text at the position; fails, leaving out and the position alone, without a NUL.
    BOOL ReadString(CString& out);
    // The 16 header bytes at the position, all or nothing.
    BOOL ReadHeader(RemotePacketHeader& out);
    // Deletes count bytes at offset at; the read base becomes the owned buffer either way (an attached view is
    // let go, leaving an empty packet). The position is not touched.
    BOOL Remove(DWORD count, DWORD at);
    // The owned buffer holds exactly size bytes copied from bytes, or zeros when bytes is NULL. A smaller buffer
    // is replaced; when that allocation fails the packet is left empty without a buffer.
    BOOL Assign(DWORD size, const void* bytes, DWORD address, WORD port);
    // Moves the unread bytes (from the position to the end) to the front of an owned block of capacity bytes and
    // sets the position to 0: in place when capacity is the block's own, else into a new block, so that only the
    // unread bytes are copied and a larger block goes back. An attached view is let go first. FALSE, with nothing
    // changed, when capacity is below the unread bytes or the memory cannot be had.
    BOOL Rebase(DWORD capacity);

    DWORD GetSize() const { return m_size; }
    DWORD GetCapacity() const { return m_capacity; }
    const BYTE* GetReadBase() const { return m_readBase; }
    DWORD GetPosition() const { return m_position; }
    // No range test: every read checks the position itself.
    void SetPosition(DWORD position) { m_position = position; }
    // Unread bytes at GetReadBase() + GetPosition(); 0 when the position is at or beyond the end.
    DWORD GetRemaining() const { return m_position < m_size ? m_size - m_position : 0; }
    DWORD GetAddress() const { return m_address; }
    WORD GetPort() const { return m_port; }

    // For receiving straight into the owned storage (GetCapacity() bytes), then SetSize(bytes received).
    // SetSize fails without change when there is no owned buffer or size exceeds its capacity.
    BYTE* GetBuffer() { return m_buffer; }
    BOOL SetSize(DWORD size);

private:
    void UseOwnedBuffer();

    DWORD m_capacity = 0;
    DWORD m_size = 0;
    BYTE* m_buffer = nullptr;
    const BYTE* m_readBase = nullptr;
    DWORD m_address = 0;
    WORD m_port = 0;
    DWORD m_position = 0;
};

// Tests only: every block a packet is about to allocate is first offered to refuse, and a block it refuses is
// taken for one the allocator could not give (NULL), so that the callers' paths for a full memory can run.
// nullptr lifts it.
void SetPacketAllocationRefusalForTest(bool (*refuse)(size_t bytes));
