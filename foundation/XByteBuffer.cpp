/*
 * Implements the growable byte buffer. Resize is the only place that allocates; PlaceBytes,
 * AppendFill and LoadFromFile size through it, and Set reaches it through PlaceBytes. Attached
 * memory never grows, so any request past its capacity fails in Resize. PlaceBytes copies source
 * bytes lying inside the block out before a reallocation frees it. Attach, Detach and the
 * destructor free only a block the buffer owns.
 */
#include "foundation/XByteBuffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// This is the largest value a DWORD holds, the ceiling for any size or capacity, which is computed
// in 64 bits.
constexpr uint64_t kMaxBytes = 0xFFFFFFFFu;
constexpr DWORD kAppendSlack = 4096;
} // namespace

CXByteBuffer::~CXByteBuffer() {
    if (!m_attached) {
        free(m_data);
    }
}

BOOL CXByteBuffer::Resize(DWORD n, BOOL keep, DWORD slack) {
    // Shrinking, or growing within the capacity, only moves the size; the bytes beyond it stay in
    // the block.
    if (n <= m_capacity) {
        m_size = n;
        return TRUE;
    }
    if (m_attached) {
        return FALSE;
    }
    // The sum is taken in 64 bits so n + slack cannot wrap. For example, n = 0xFFFFF000 with slack
    // 4096 gives 0x100000000, which fails below.
    const uint64_t capacity = (uint64_t)n + slack;
    if (capacity > kMaxBytes) {
        return FALSE;
    }
    // Without keep, the old block is freed before malloc, and m_size becomes 0 so the copy below
    // is skipped.
    if (!keep) {
        free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        m_size = 0;
    }
    BYTE* block = (BYTE*)malloc((size_t)capacity);
    if (!block) {
        return FALSE;
    }
    if (m_data) {
        if (m_size > 0) {
            memcpy(block, m_data, m_size);
        }
        free(m_data);
    }
    m_data = block;
    m_capacity = (DWORD)capacity;
    m_size = n;
    return TRUE;
}

BOOL CXByteBuffer::PlaceBytes(const void* bytes, DWORD n, bool append) {
    if (n > 0 && !bytes) {
        return FALSE;
    }
    const uint64_t size = append ? (uint64_t)m_size + n : n;
    if (size > kMaxBytes) {
        return FALSE;
    }
    // Growing frees the block, so bytes taken from the buffer itself are copied out first.
    std::unique_ptr<BYTE, decltype(&free)> own(nullptr, &free);
    const uintptr_t from = (uintptr_t)bytes;
    const uintptr_t start = (uintptr_t)m_data;
    // The range test uses integer addresses, like XString's IsInBuffer; from - start < m_capacity
    // means the source starts inside the block.
    if (n > 0 && m_data && from >= start && from - start < m_capacity) {
        // For example, with capacity 100, a source at offset 90 with n = 20 runs 10 bytes past the
        // block.
        if (n > m_capacity - (from - start)) {
            return FALSE; // runs past the end of the block: cannot be bytes of this buffer
        }
        // The block is freed only when the new size exceeds the capacity; within the capacity the
        // source stays valid and memmove handles any overlap.
        if (size > m_capacity) {
            own.reset((BYTE*)malloc(n));
            if (!own) {
                return FALSE;
            }
            memcpy(own.get(), bytes, n);
            bytes = own.get();
        }
    }
    // The offset is taken before Resize, which changes m_size.
    const DWORD at = append ? m_size : 0;
    // Append keeps the old bytes and adds slack; Set drops them and allocates exactly the new
    // size.
    if (!Resize((DWORD)size, append, append ? kAppendSlack : 0)) {
        return FALSE;
    }
    if (n > 0) {
        // memmove is used because the source may overlap the destination within the same block.
        memmove(m_data + at, bytes, n);
    }
    return TRUE;
}

BOOL CXByteBuffer::Append(const void* bytes, DWORD n) {
    return PlaceBytes(bytes, n, true);
}

BOOL CXByteBuffer::AppendFill(BYTE value, DWORD n) {
    const uint64_t size = (uint64_t)m_size + n;
    if (size > kMaxBytes) {
        return FALSE;
    }
    const DWORD at = m_size;
    if (!Resize((DWORD)size, TRUE, kAppendSlack)) {
        return FALSE;
    }
    if (n > 0) {
        memset(m_data + at, value, n);
    }
    return TRUE;
}

BOOL CXByteBuffer::Set(const void* bytes, DWORD n) {
    if (m_attached) {
        return FALSE;
    }
    return PlaceBytes(bytes, n, false);
}

DWORD CXByteBuffer::Attach(void* p, DWORD n) {
    // Only a block the buffer owns is freed; previously attached memory stays with its owner.
    if (!m_attached) {
        free(m_data);
    }
    if (!p) {
        n = 0; // no memory, no bytes: nothing may read n bytes at NULL
    }
    m_data = (BYTE*)p;
    m_capacity = n;
    m_size = n;
    m_attached = TRUE;
    return n;
}

void CXByteBuffer::Detach() {
    if (!m_attached) {
        free(m_data);
    }
    m_attached = FALSE;
    m_data = nullptr;
    m_capacity = 0;
    m_size = 0;
}

int CXByteBuffer::Compare(const CXByteBuffer& other) const {
    // Size decides first: a 3-byte buffer is less than any 4-byte one, whatever the contents.
    if (m_size != other.m_size) {
        return m_size < other.m_size ? -1 : 1;
    }
    // Empty buffers may have null data, so memcmp is not called on them.
    if (m_size == 0) {
        return 0;
    }
    const int order = memcmp(m_data, other.m_data, m_size); // memcmp compares as unsigned char
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

BOOL CXByteBuffer::LoadFromFile(const char* path) {
    if (m_attached || !path) {
        return FALSE;
    }
    FILE* file = fopen(path, "rb");
    if (!file) {
        return FALSE;
    }
    BOOL ok = FALSE;
    // A pipe or device has no length to seek to (ftell gives -1): fail rather than size the buffer from it.
    const long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (length >= 0 && (uint64_t)length <= kMaxBytes && fseek(file, 0, SEEK_SET) == 0 &&
        Resize((DWORD)length, FALSE, 0)) {
        // An empty file needs no read.
        ok = m_size == 0 || fread(m_data, 1, m_size, file) == m_size;
    }
    fclose(file);
    return ok;
}

BOOL CXByteBuffer::SaveToFile(const char* path) const {
    if (!path) {
        return FALSE;
    }
    FILE* file = fopen(path, "wb");
    if (!file) {
        return FALSE;
    }
    const bool written = m_size == 0 || fwrite(m_data, 1, m_size, file) == m_size;
    // Buffered bytes that cannot be flushed are bytes not written.
    const bool closed = fclose(file) == 0;
    return written && closed;
}

BOOL CXByteBuffer::TrimTrailingNulls() {
    // Only the size shrinks; the block and capacity are unchanged, and the result is always TRUE.
    while (m_size > 0 && m_data[m_size - 1] == 0) {
        --m_size;
    }
    return TRUE;
}
