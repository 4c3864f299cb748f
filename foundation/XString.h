// CXString: the library's own 8-bit string, a pointer to a shared, reference-counted text buffer that is copied
// only when a string sharing it is about to change. Text is treated as bytes; a zero byte may stand inside the
// text. Indexes, lengths and sizes are 32-bit signed; arguments outside a text are clamped or ignored, never
// followed outside a buffer. Sizes that cannot be held throw std::bad_alloc before the string changes.
#pragma once

#include "framework/CriticalSection.h"
#include "framework/WinTypes.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>

class CXStringArray;

// Guards one buffer's reference count.
class CXStringLockout {
public:
    CXStringLockout() = default;
    virtual ~CXStringLockout() = default;
    CXStringLockout(const CXStringLockout&) = delete;
    CXStringLockout& operator=(const CXStringLockout&) = delete;

    bool Lock();
    void Unlock();

private:
    CCriticalSection m_section;
};

// The library's one global lockout; nothing takes it.
extern CXStringLockout g_XStringLockout;

// The text block of one or more strings. The block comes from the C heap and is zero-filled when made, so bytes
// past the text are never indeterminate.
class CXStringBuffer {
public:
    explicit CXStringBuffer(int size);
    virtual ~CXStringBuffer();
    CXStringBuffer(const CXStringBuffer&) = delete;
    CXStringBuffer& operator=(const CXStringBuffer&) = delete;

    char* GetData() const { return m_data; }
    int GetAllocLength() const { return m_capacity; }
    int GetLength() const { return m_length; }
    int GetRefCount() const { return m_refs.load(std::memory_order_acquire); }

    void AddRef();
    // Drops one reference; the last one destroys the buffer, so the caller must not touch it afterwards.
    void Release();
    // Length n clamped to 0..capacity - 1, with a zero after it.
    char* SetLength(int n);
    void Nop() {}

private:
    char* m_data = nullptr;
    int m_capacity = 0;
    int m_length = 0;
    // Changed only under the lock; read without it by the owner's "am I alone" test.
    std::atomic<int> m_refs{1};
    CXStringLockout m_lock;
};

class CXString {
public:
    CXString() = default;
    CXString(const CXString& other);
    CXString(const char* text);
    explicit CXString(char c);
    virtual ~CXString();

    CXString& Empty();
    const char* GetString() const;
    const char* GetString2() const { return GetString(); }
    int GetLength() const { return m_buffer ? m_buffer->GetLength() : 0; }
    // Index 0..length (length gives the terminating zero); any other index reads as zero.
    char GetAt(int i) const;
    bool IsInBuffer(const void* p) const;
    // Makes the buffer exclusive and at least n bytes large; keep copies the text that fits.
    void AllocBuffer(int n, bool keep);

    CXString& operator=(const CXString& other);
    CXString& operator=(const char* text);
    CXString& operator=(char c);
    CXString& operator+=(char c);
    CXString& operator+=(const char* text);
    CXString& operator+=(const CXString& other);
    void AppendChar(char c);
    void Append(const char* text);
    void Append(const CXString& other);

    // Room for n characters and a zero, keeping the text; finish with ReleaseBuffer or SetLength.
    char* GetBuffer(int n);
    void ReleaseBuffer();
    char* SetLength(int n);

    void Format(const char* format, ...) TAVLO_PRINTF(2, 3);
    void FormatV(const char* format, va_list args) TAVLO_PRINTF(2, 0);
    void AppendFormat(const char* format, ...) TAVLO_PRINTF(2, 3);
    void AppendFormatV(const char* format, va_list args) TAVLO_PRINTF(2, 0);
    void Nop() {}

    // Searching.
    int Find(char c) const;
    int Find(const char* sub, int start) const;
    int FindOneOf(const char* set, int start) const;
    int ReverseFindBackslash() const;
    int SpanIncludingEnd(const char* set, int start) const;

    // Substrings.
    CXString Left(int n) const;
    CXString Right(int n) const;
    CXString Mid(int start, int count) const;
    CXString GetWord(int start) const;
    CXString SpanIncluding(const char* set, int start) const;
    CXString ReverseSpanExcluding(const char* set) const;
    CXString ReverseSpanIncluding(const char* set, int end) const;

    // Editing in place.
    int Delete(int index, int count);
    int Insert(int index, char c);
    int Insert(int index, const char* text);
    void Replace(const char* oldText, const char* newText);
    void ReplaceCharWithUnderscore(char c);
    int Remove(char c);
    void SetAt(int i, char c);
    void TrimLeft(const char* set);
    void TrimRight(const char* set);
    void MakeUpper();
    void MakeLower();
    void MakeUpperEach();
    void CapitalizeFirst();
    void AppendPath(const char* text);
    void AppendPath(const CXString& text);
    int RemoveFileName();
    void MakeFileNameSafe();
    void Abbreviate(int maximum, const char* marker, const char* separators);

    // Word lists (a word is a run of characters between spaces or tabs).
    void SplitWords(CXStringArray& words) const;
    int CommonLeadingWords(const CXString& other) const;
    int CommonTrailingWords(const CXString& other) const;

    // Comparison and matching; the string's text is the left operand.
    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;
    int CompareN(const char* s, int n) const;
    int CompareNoCaseN(const char* s, int n) const;
    int CompareNatural(const char* s) const;
    int CommonPrefixLength(const CXString& other) const;
    int CommonSuffixLength(const CXString& other) const;
    bool MatchWildcard(const char* pattern, int caseSensitive) const;

    // Number parsing; a position outside the text is first moved to its nearest end.
    bool ParseUnsigned(uint32_t& out, int& position) const;
    bool ParseUnsigned0(uint32_t& out) const;
    bool ParseSigned(int32_t& out, int& position) const;
    bool ParseSigned0(int32_t& out) const;
    bool ParseHex(uint32_t& out, int position) const;

private:
    friend class CXStringArray;

    void Obtain(int64_t n, bool keep);
    void MakeExclusive();
    // Replaces the text with len bytes from p (p may lie in the own buffer).
    void SetBytes(const char* p, int len);
    // Appends len bytes from p (p may lie in the own buffer).
    void AppendBytes(const char* p, int len);
    void FormatAt(bool append, const char* format, va_list args) TAVLO_PRINTF(3, 0);
    // Takes other's buffer without touching a reference count; other is left empty.
    void TakeFrom(CXString& other);

    CXStringBuffer* m_buffer = nullptr;
};

bool operator==(const CXString& a, const CXString& b);
bool operator==(const CXString& a, const char* b);
bool operator==(const char* a, const CXString& b);
bool operator!=(const CXString& a, const CXString& b);
bool operator!=(const CXString& a, const char* b);
bool operator!=(const char* a, const CXString& b);
bool operator<(const CXString& a, const CXString& b);
bool operator<(const CXString& a, const char* b);
bool operator<(const char* a, const CXString& b);
bool operator>(const CXString& a, const CXString& b);
bool operator>(const CXString& a, const char* b);
bool operator>(const char* a, const CXString& b);
bool operator<=(const CXString& a, const CXString& b);
bool operator<=(const CXString& a, const char* b);
bool operator<=(const char* a, const CXString& b);
bool operator>=(const CXString& a, const CXString& b);
bool operator>=(const CXString& a, const char* b);
bool operator>=(const char* a, const CXString& b);

// Natural order: runs of digits compare as numbers, letters without case. -1, 0 or 1.
int CompareNatural(const char* a, const char* b);
// '*' stands for any run of characters (also an empty one, also at the end); every other character, '?'
// included, for itself. Linear space, at worst (pattern length x text length) time.
bool WildcardMatch(const char* pattern, bool caseSensitive, const char* text);

// Number parsers: true when at least one digit was read. A negative position counts as 0 and one beyond the
// text as its end.
bool ParseUnsigned(const char* text, uint32_t& out, int& position);
bool ParseUnsigned2(const char* text, uint32_t& out);
bool ParseSigned(const char* text, int32_t& out, int& position);
bool ParseSigned2(const char* text, int32_t& out);
bool ParseHex(const char* text, uint32_t& out, int position);

char CharToUpperAscii(char c);
char CharToUpperAscii2(char c);

// Prints the block to the standard output in lines of 16 bytes: offset, hexadecimal bytes, characters.
void HexDump(const void* data, uint32_t length);
int SleepOneMillisecond();
