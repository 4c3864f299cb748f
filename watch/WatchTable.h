// CWatchTable: one channel or group table as the desk sent it, read in place.
//
// Layout (little-endian): u32 count, u32 size (bytes per record, at least 9), u32 first (offset of record 0);
// record i at first + i * size holds u32 number, u32 name offset (from the start of the table), u8 flags
// (bit 0 Rem Dim, bit 1 Highlight). The stored copy gets one zero byte appended so that a name starting inside
// the payload ends inside the stored bytes. A record is addressed by its offset in the stored table; 0 is none.
//
// Flag writes land in the stored bytes, and a record laid over the table's own header can change `first` with
// them: every read therefore checks the table as it stands (offsets, name offsets and the name's end), every
// walk is bounded by the record count, and the number index is rebuilt when the header bytes change.
#pragma once

#include "foundation/XByteBuffer.h"
#include "framework/WinTypes.h"

#include <utility>
#include <vector>

class CWatchTable {
public:
    static constexpr BYTE FLAG_REMDIM = 0x01;
    static constexpr BYTE FLAG_HIGHLIGHT = 0x02;

    CWatchTable() = default;
    CWatchTable(const CWatchTable&) = delete;
    CWatchTable& operator=(const CWatchTable&) = delete;

    // Replaces the table with a copy of the payload and tests it; a table that fails a test (or cannot be
    // stored) is left empty. TRUE when it was accepted.
    BOOL Accept(const BYTE* payload, DWORD length);
    // Clears the flag on every record, then sets it on the first record of each number in the list (u32 n, then
    // n u32 numbers). A list too short for its n sets nothing.
    void ApplyFlagList(const BYTE* payload, DWORD length, BYTE flag);

    DWORD First() const;
    DWORD Next(DWORD record) const; // after the last record comes the first
    DWORD Prev(DWORD record) const; // before the first record comes the last
    // The first record in table order with that number, or 0.
    DWORD Find(DWORD number) const;
    DWORD GetNumber(DWORD record) const;
    const char* GetName(DWORD record) const; // nullptr when the record or its name lies outside the table
    BYTE GetFlags(DWORD record) const;
    void SetFlags(DWORD record, BYTE flags);

    // Stored length: the payload's length plus the appended zero byte; 0 when empty.
    DWORD GetStoredLength() const;
    const BYTE* GetStoredBytes() const;

private:
    DWORD ReadU32(DWORD offset) const; // caller has checked offset + 4 <= length
    DWORD Count() const { return ReadU32(0); }
    DWORD RecordSize() const { return ReadU32(4); }
    DWORD FirstOffset() const { return ReadU32(8); }
    bool HasHeader() const { return GetStoredLength() >= 12; }
    bool InTable(DWORD record) const;
    bool Fits(DWORD record, DWORD bytes) const; // record lies in the table and record + bytes <= length
    void Empty();
    void BuildIndex() const;

    CXByteBuffer m_bytes;
    // (number, record) of the first record of each number, sorted by number.
    mutable std::vector<std::pair<DWORD, DWORD>> m_index;
    mutable bool m_indexStale = true;
};
