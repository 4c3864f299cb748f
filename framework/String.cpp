/*
 * Implements CString on top of the std::string m_text. Indexes and counts are clamped into the
 * text, or make the call do nothing, rather than failing. A null text counts as empty. Formatting
 * goes through FormatInto, which tries a 512-byte stack buffer first and allocates only when the
 * result is longer.
 */
#include "framework/String.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
// Formats into a std::string; false on a format error. The list is copied before each pass, since a va_list
// cannot be read twice.
bool FormatInto(std::string& out, const char* format, va_list args) TAVLO_PRINTF(2, 0);
// A failure leaves out untouched; the callers decide whether to clear or keep. Example: a
// 600-character result gives needed 600 on the first pass. That does not fit in 512, so the second
// pass writes into 601 bytes.
bool FormatInto(std::string& out, const char* format, va_list args) {
    if (!format) {
        return false;
    }
    char small[512];
    va_list first;
    va_copy(first, args);
    int needed = vsnprintf(small, sizeof small, format, first);
    va_end(first);
    if (needed < 0) {
        return false;
    }
    if ((size_t)needed < sizeof small) {
        out.assign(small, (size_t)needed);
        return true;
    }
    std::string big((size_t)needed + 1, '\0');
    va_list second;
    va_copy(second, args);
    int written = vsnprintf(&big[0], big.size(), format, second);
    va_end(second);
    if (written < 0) {
        return false;
    }
    // Resizing to the smaller count keeps the length within what the second pass reported and the
    // buffer holds.
    big.resize((size_t)std::min(written, needed));
    out.swap(big);
    return true;
}

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
} // namespace

CString::CString(const char* text, int length) {
    if (text && length > 0) {
        // Exactly length bytes are copied, zero bytes included.
        m_text.assign(text, (size_t)length);
    }
}

CString::CString(char ch, int repeat) {
    if (repeat > 0) {
        m_text.assign((size_t)repeat, ch);
    }
}

CString& CString::operator=(const char* text) {
    // The text may lie inside this string: std::string::assign copes with that.
    m_text.assign(text ? text : "");
    return *this;
}

CString& CString::operator=(char ch) {
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const {
    // An out-of-range index reads as '\0' and never throws.
    return index >= 0 && index < GetLength() ? m_text[(size_t)index] : '\0';
}

void CString::SetAt(int index, char ch) {
    if (index >= 0 && index < GetLength()) {
        m_text[(size_t)index] = ch;
    }
}

char* CString::GetBuffer(int minLength) {
    // The buffer only grows, with zero bytes added. It never shrinks here; ReleaseBuffer sets the
    // final length.
    if (minLength > GetLength()) {
        m_text.resize((size_t)minLength);
    }
    return &m_text[0];
}

char* CString::GetBufferSetLength(int length) {
    m_text.resize((size_t)std::max(length, 0));
    return &m_text[0];
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // A negative length means the text ends at its first zero byte. Example: GetBuffer(100),
        // write "abc" and a zero, then ReleaseBuffer() gives length 3.
        newLength = (int)strnlen(m_text.c_str(), m_text.size());
    }
    // The clamp means ReleaseBuffer can only shorten the text, never lengthen it.
    m_text.resize((size_t)Clamp(newLength, 0, GetLength()));
}

CString& CString::operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text) {
        m_text.append(text);
    }
    return *this;
}

CString& CString::operator+=(char ch) {
    m_text.push_back(ch);
    return *this;
}

void CString::Append(const char* text, int length) {
    if (text && length > 0) {
        m_text.append(text, (size_t)length);
    }
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}

// A null text compares as the empty text.
int CString::Compare(const char* other) const { return strcmp(m_text.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const { return strcasecmp(m_text.c_str(), other ? other : ""); }

CString CString::Left(int count) const { return CString(m_text.substr(0, (size_t)Clamp(count, 0, GetLength()))); }

CString CString::Right(int count) const {
    int n = Clamp(count, 0, GetLength());
    // Example: "hello" with Right(3) gives n 3 and the substring from 2, "llo".
    return CString(m_text.substr((size_t)(GetLength() - n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = Clamp(first, 0, GetLength());
    // The count is clamped to what remains after first. Example: "hello" with Mid(3, 10) gives
    // "lo".
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_text.substr((size_t)first, (size_t)count));
}

int CString::Find(char ch, int start) const {
    // Unlike Find with a text, a start equal to the length returns -1.
    if (start < 0 || start >= GetLength()) {
        return -1;
    }
    size_t at = m_text.find(ch, (size_t)start);
    return at == std::string::npos ? -1 : (int)at;
}

int CString::Find(const char* sub, int start) const {
    // A start equal to the length is allowed, so an empty text is found at the end.
    if (!sub || start < 0 || start > GetLength()) {
        return -1;
    }
    size_t at = m_text.find(sub, (size_t)start);
    return at == std::string::npos ? -1 : (int)at;
}

int CString::ReverseFind(char ch) const {
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : (int)at;
}

int CString::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText) {
        return 0;
    }
    std::string from(oldText), to(newText ? newText : "");
    std::string result;
    int count = 0;
    size_t pos = 0;
    for (;;) {
        // Matches are found left to right without overlap, and the replacement is never scanned
        // again. Example: "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
        size_t at = m_text.find(from, pos);
        if (at == std::string::npos) {
            break;
        }
        result.append(m_text, pos, at - pos);
        result += to;
        pos = at + from.size();
        ++count;
    }
    // With no match, the text is left exactly as it was.
    if (count) {
        result.append(m_text, pos, std::string::npos);
        m_text.swap(result);
    }
    return count;
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    for (char& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Remove(char ch) {
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    // Returns how many characters were removed.
    return (int)(before - m_text.size());
}

int CString::Insert(int index, const char* text) {
    if (text) {
        std::string copy(text); // the text may lie inside this string
        m_text.insert((size_t)Clamp(index, 0, GetLength()), copy);
    }
    return GetLength();
}

int CString::Insert(int index, char ch) {
    m_text.insert((size_t)Clamp(index, 0, GetLength()), 1, ch);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0) {
        // A count past the end is cut to what remains. The new length is returned either way.
        m_text.erase((size_t)index, (size_t)std::min(count, GetLength() - index));
    }
    return GetLength();
}

CString& CString::MakeUpper() {
    for (char& c : m_text) {
        // The byte is cast to unsigned char before toupper, because negative values other than EOF
        // are not valid arguments.
        c = (char)toupper((unsigned char)c);
    }
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_text) {
        c = (char)tolower((unsigned char)c);
    }
    return *this;
}

CString& CString::Trim() { return Trim(" \t\r\n\v\f"); }
CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }
CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }
// The right side is trimmed before the left. When every character is in the set, the whole text
// goes.
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::TrimLeft(const char* set) {
    // A null set trims nothing. When every character is in the set, npos erases the whole text.
    size_t at = m_text.find_first_not_of(set ? set : "");
    m_text.erase(0, at == std::string::npos ? m_text.size() : at);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    size_t at = m_text.find_last_not_of(set ? set : "");
    m_text.erase(at == std::string::npos ? 0 : at + 1);
    return *this;
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    // After a format error the string is empty.
    if (!FormatInto(m_text, format, args)) {
        m_text.clear();
    }
}

void CString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::AppendFormatV(const char* format, va_list args) {
    std::string piece;
    // After a format error, AppendFormat leaves the text unchanged.
    if (FormatInto(piece, format, args)) {
        m_text += piece;
    }
}
