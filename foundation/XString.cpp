#include "foundation/XString.h"
#include "foundation/XStringHold.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The text of every string without a buffer.
const char s_emptyText[1] = {0};

// A new buffer is this much larger than asked for, so short appends rarely allocate.
const int64_t kSlack = 64;
// The largest size a buffer can be asked for: its capacity (size + slack) must fit a signed 32-bit value.
const int64_t kMaxSize = INT_MAX - kSlack;

} // namespace

CXStringLockout g_XStringLockout;

bool CXStringLockout::Lock() {
    m_section.Lock();
    return true;
}

void CXStringLockout::Unlock() {
    m_section.Unlock();
}

// ---------------------------------------------------------------------------------------------------------------

CXStringBuffer::CXStringBuffer(int size) {
    m_capacity = size < 1 ? 1 : size;
    m_data = static_cast<char*>(calloc(static_cast<size_t>(m_capacity), 1));
    if (!m_data) {
        throw std::bad_alloc();
    }
}

CXStringBuffer::~CXStringBuffer() {
    free(m_data);
}

void CXStringBuffer::AddRef() {
    m_lock.Lock();
    m_refs.fetch_add(1, std::memory_order_relaxed);
    m_lock.Unlock();
}

void CXStringBuffer::Release() {
    m_lock.Lock();
    bool last = m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
    m_lock.Unlock();
    if (last) {
        delete this;
    }
}

char* CXStringBuffer::SetLength(int n) {
    if (n < 0) {
        n = 0;
    }
    m_length = n < m_capacity ? n : m_capacity - 1;
    m_data[m_length] = 0;
    return m_data;
}

// ---------------------------------------------------------------------------------------------------------------

CXString::CXString(const CXString& other) {
    *this = other;
}

CXString::CXString(const char* text) {
    *this = text;
}

CXString::CXString(char c) {
    *this = c;
}

CXString::~CXString() {
    if (m_buffer) {
        m_buffer->Release();
    }
}

CXString& CXString::Empty() {
    if (m_buffer) {
        CXStringBuffer* old = m_buffer;
        m_buffer = nullptr;
        old->Release();
    }
    return *this;
}

const char* CXString::GetString() const {
    return m_buffer ? m_buffer->GetData() : s_emptyText;
}

char CXString::GetAt(int i) const {
    if (i < 0 || i > GetLength()) {
        return 0;
    }
    return GetString()[i];
}

bool CXString::IsInBuffer(const void* p) const {
    if (!m_buffer) {
        return false;
    }
    // Compared as addresses: p may point anywhere, and relational operators on unrelated pointers are undefined.
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t begin = reinterpret_cast<uintptr_t>(m_buffer->GetData());
    return address >= begin && address - begin < static_cast<uintptr_t>(m_buffer->GetAllocLength());
}

void CXString::AllocBuffer(int n, bool keep) {
    Obtain(n, keep);
}

void CXString::Obtain(int64_t n, bool keep) {
    if (n < 1) {
        n = 1;
    }
    if (n > kMaxSize) {
        throw std::bad_alloc();
    }
    if (m_buffer && m_buffer->GetRefCount() == 1 && m_buffer->GetAllocLength() >= n) {
        return;
    }
    CXStringBuffer* fresh = new CXStringBuffer(static_cast<int>(n + kSlack));
    if (m_buffer) {
        if (keep) {
            int k = m_buffer->GetLength();
            if (k > n - 1) {
                k = static_cast<int>(n - 1);
            }
            memcpy(fresh->GetData(), m_buffer->GetData(), static_cast<size_t>(k));
            fresh->SetLength(k);
        }
        m_buffer->Release();
    }
    m_buffer = fresh;
}

void CXString::MakeExclusive() {
    Obtain(static_cast<int64_t>(GetLength()) + 1, true);
}

void CXString::SetBytes(const char* p, int len) {
    CXStringBufferHold hold(IsInBuffer(p) ? m_buffer : nullptr);
    Obtain(static_cast<int64_t>(len) + 1, false);
    memcpy(m_buffer->GetData(), p, static_cast<size_t>(len));
    m_buffer->SetLength(len);
}

void CXString::AppendBytes(const char* p, int len) {
    int length = GetLength();
    CXStringBufferHold hold(IsInBuffer(p) ? m_buffer : nullptr);
    Obtain(static_cast<int64_t>(length) + len + 1, true);
    memcpy(m_buffer->GetData() + length, p, static_cast<size_t>(len));
    m_buffer->SetLength(length + len);
}

void CXString::TakeFrom(CXString& other) {
    if (&other == this) {
        return;
    }
    Empty();
    m_buffer = other.m_buffer;
    other.m_buffer = nullptr;
}

CXString& CXString::operator=(const CXString& other) {
    // Taking the new reference before dropping the old one keeps a shared buffer alive throughout.
    CXStringBuffer* incoming = other.m_buffer;
    if (incoming) {
        incoming->AddRef();
    }
    CXStringBuffer* old = m_buffer;
    m_buffer = incoming;
    if (old) {
        old->Release();
    }
    return *this;
}

CXString& CXString::operator=(const char* text) {
    if (!text) {
        return Empty();
    }
    size_t m = strlen(text);
    if (m > static_cast<size_t>(kMaxSize)) {
        throw std::bad_alloc();
    }
    SetBytes(text, static_cast<int>(m));
    return *this;
}

CXString& CXString::operator=(char c) {
    Obtain(2, false);
    char* data = m_buffer->GetData();
    data[0] = c;
    m_buffer->SetLength(1);
    return *this;
}

CXString& CXString::operator+=(char c) {
    AppendChar(c);
    return *this;
}

CXString& CXString::operator+=(const char* text) {
    Append(text);
    return *this;
}

CXString& CXString::operator+=(const CXString& other) {
    // A string that shares this buffer contributes its text up to the first zero byte; any other string its
    // whole length.
    int count = other.GetLength();
    if (IsInBuffer(other.GetString())) {
        count = static_cast<int>(strlen(other.GetString()));
    }
    AppendBytes(other.GetString(), count);
    return *this;
}

void CXString::AppendChar(char c) {
    int length = GetLength();
    Obtain(static_cast<int64_t>(length) + 2, true);
    m_buffer->GetData()[length] = c;
    m_buffer->SetLength(length + 1);
}

void CXString::Append(const char* text) {
    size_t m = strlen(text);
    if (m > static_cast<size_t>(kMaxSize)) {
        throw std::bad_alloc();
    }
    AppendBytes(text, static_cast<int>(m));
}

void CXString::Append(const CXString& other) {
    AppendBytes(other.GetString(), other.GetLength());
}

char* CXString::GetBuffer(int n) {
    Obtain(static_cast<int64_t>(n) + 1, true);
    return m_buffer->GetData();
}

void CXString::ReleaseBuffer() {
    if (!m_buffer) {
        return;
    }
    // The caller may have overwritten every byte: the text ends at the first zero within the block.
    const char* data = m_buffer->GetData();
    const void* zero = memchr(data, 0, static_cast<size_t>(m_buffer->GetAllocLength()));
    int len = zero ? static_cast<int>(static_cast<const char*>(zero) - data) : m_buffer->GetAllocLength() - 1;
    if (m_buffer->GetRefCount() > 1) {
        SetBytes(data, len);
    } else {
        m_buffer->SetLength(len);
    }
}

char* CXString::SetLength(int n) {
    if (!m_buffer) {
        return nullptr;
    }
    if (n < 0) {
        n = 0;
    }
    if (n >= m_buffer->GetAllocLength()) {
        n = m_buffer->GetAllocLength() - 1;
    }
    // Other strings sharing the buffer keep their text: this one moves to a copy of the block's first n bytes.
    if (m_buffer->GetRefCount() > 1) {
        SetBytes(m_buffer->GetData(), n);
        return m_buffer->GetData();
    }
    return m_buffer->SetLength(n);
}

void CXString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAt(false, format, args);
    va_end(args);
}

void CXString::FormatV(const char* format, va_list args) {
    FormatAt(false, format, args);
}

void CXString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAt(true, format, args);
    va_end(args);
}

void CXString::AppendFormatV(const char* format, va_list args) {
    FormatAt(true, format, args);
}

void CXString::FormatAt(bool append, const char* format, va_list args) {
    // Arguments may point into this string's own text, so nothing is written to the buffer before they have
    // been read: short results go through a stack block, long ones are printed while the old buffer is held.
    char small[256];
    va_list first;
    va_copy(first, args);
    int m = vsnprintf(small, sizeof small, format, first);
    va_end(first);
    if (m < 0) {
        // A format the C library cannot print gives no text.
        if (!append) {
            Empty();
        }
        return;
    }
    if (static_cast<size_t>(m) < sizeof small) {
        if (append) {
            AppendBytes(small, m);
        } else {
            SetBytes(small, m);
        }
        return;
    }
    int length = append ? GetLength() : 0;
    CXStringBufferHold hold(m_buffer);
    Obtain(static_cast<int64_t>(length) + m + 1, append);
    va_list second;
    va_copy(second, args);
    int written = vsnprintf(m_buffer->GetData() + length, static_cast<size_t>(m) + 1, format, second);
    va_end(second);
    if (written < 0) {
        written = 0;
    }
    m_buffer->SetLength(length + (written < m ? written : m));
}
