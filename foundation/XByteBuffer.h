// CXByteBuffer: a growable block of bytes with a size, a capacity that may exceed it and a read position. The
// block is either the buffer's own or attached memory that stays its owner's and is never freed or resized.
// Bytes between size and capacity stay in the block when the size shrinks and reappear unchanged when it grows
// again within the capacity. Owners read GetData() and GetSize() in place.
#pragma once

#include "framework/WinTypes.h"

class CXString;

class CXByteBuffer {
public:
    CXByteBuffer() = default;
    ~CXByteBuffer();
    CXByteBuffer(const CXByteBuffer&) = delete;
    CXByteBuffer& operator=(const CXByteBuffer&) = delete;

    // Size n, reallocating to n + slack when n exceeds the capacity. Without keep the old bytes are dropped
    // first, so a failed allocation leaves the buffer empty and without storage; with keep it changes nothing.
    // Fails for attached memory and for sizes past 4 GB.
    BOOL Resize(DWORD n, BOOL keep, DWORD slack);
    // Grow by n bytes with 4096 spare; the bytes may come from the buffer itself.
    BOOL Append(const void* bytes, DWORD n);
    BOOL AppendFill(BYTE value, DWORD n);
    // Exactly n bytes, reusing a large enough block; refused for attached memory. The bytes may come from the
    // buffer itself.
    BOOL Set(const void* bytes, DWORD n);
    // Drops the own block and uses p (size and capacity n; 0 when p is NULL); the read position stays.
    DWORD Attach(void* p, DWORD n);
    // Lets attached memory go unfreed or frees the own block; the read position stays.
    void Detach();
    // The smaller size is less; equal sizes compare their first differing byte as unsigned. -1, 0 or 1.
    int Compare(const CXByteBuffer& other) const;
    // The whole file, exactly; fails for attached memory and for a file whose length cannot be taken (a pipe, a
    // device) or does not fit in 32 bits.
    BOOL LoadFromFile(const char* path);
    BOOL SaveToFile(const char* path) const;
    // The next line from the read position, up to and including a LF or the end of the data, as text (a zero
    // byte ends it) with CR and LF trimmed from both ends; the position moves past the line. FALSE at the end.
    // A line too long for a string throws std::bad_alloc with the position unmoved.
    BOOL ReadLine(CXString& out);
    void SetPosition(DWORD position) { m_position = position; }
    // Size down to just after the last non-zero byte; the block stays.
    BOOL TrimTrailingNulls();

    BYTE* GetData() const { return m_data; }
    DWORD GetSize() const { return m_size; }
    DWORD GetCapacity() const { return m_capacity; }
    DWORD GetPosition() const { return m_position; }
    BOOL IsAttached() const { return m_attached; }

private:
    // The n bytes go after the old ones (append, with spare) or replace them (exactly n).
    BOOL PlaceBytes(const void* bytes, DWORD n, bool append);

    BOOL m_attached = FALSE;
    BYTE* m_data = nullptr;
    DWORD m_capacity = 0;
    DWORD m_size = 0;
    DWORD m_position = 0;
};
