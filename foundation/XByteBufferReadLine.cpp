// CXByteBuffer::ReadLine, the byte buffer's one use of the string module.
#include "foundation/XByteBuffer.h"
#include "foundation/XString.h"

#include <climits>
#include <cstring>
#include <new>

BOOL CXByteBuffer::ReadLine(CXString& out) {
    if (m_position >= m_size) {
        return FALSE;
    }
    const BYTE* start = m_data + m_position;
    DWORD available = m_size - m_position;
    const void* lineFeed = memchr(start, '\n', available);
    DWORD n = lineFeed ? static_cast<DWORD>(static_cast<const BYTE*>(lineFeed) - start) + 1 : available;
    const void* zero = memchr(start, 0, n);
    DWORD textLength = zero ? static_cast<DWORD>(static_cast<const BYTE*>(zero) - start) : n;
    if (textLength > static_cast<DWORD>(INT_MAX)) {
        throw std::bad_alloc();
    }
    // Built apart from out: attached memory may lie in out's own buffer.
    CXString line;
    char* text = line.GetBuffer(static_cast<int>(textLength));
    memcpy(text, start, textLength);
    text[textLength] = 0;
    line.ReleaseBuffer();
    line.TrimLeft("\r\n");
    line.TrimRight("\r\n");
    m_position += n;
    out = line;
    return TRUE;
}
