// CXString: searching, substrings, editing, trimming, case, paths and abbreviation.
#include "foundation/XString.h"
#include "foundation/XStringHold.h"

#include <cstring>
#include <new>

namespace {

// A character belongs to a set when it occurs in the set's text; the set's terminating zero is not a member.
bool InSet(const char* set, char c) {
    // strchr would find the set's terminator for a zero byte, so the c != 0 test keeps zero out of
    // every set.
    return c != 0 && strchr(set, c) != nullptr;
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

// --- Searching -------------------------------------------------------------------------------------------------

int CXString::Find(char c) const {
    const char* text = GetString();
    // memchr covers the whole length, so a zero byte inside the text is found; the terminating
    // zero lies outside the search, so Find(0) on text without inner zeros gives -1.
    const void* hit = memchr(text, static_cast<unsigned char>(c), static_cast<size_t>(GetLength()));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
}

int CXString::Find(const char* sub, int start) const {
    if (start < 0) {
        start = 0;
    }
    // A start at or past the end finds nothing; strstr then stops at the first zero byte, so text
    // after an inner zero is not searched.
    if (start >= GetLength()) {
        return -1;
    }
    const char* text = GetString();
    const char* hit = strstr(text + start, sub);
    return hit ? static_cast<int>(hit - text) : -1;
}

int CXString::FindOneOf(const char* set, int start) const {
    if (start < 0 || start >= GetLength()) {
        start = 0;
    }
    const char* text = GetString();
    const char* hit = strpbrk(text + start, set);
    return hit ? static_cast<int>(hit - text) : -1;
}

int CXString::ReverseFindBackslash() const {
    const char* text = GetString();
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (text[i] == '\\') {
            return i;
        }
    }
    return -1;
}

int CXString::SpanIncludingEnd(const char* set, int start) const {
    int base = (start >= 0 && start < GetLength()) ? start : 0;
    // Returns the index just past the run of set characters. Example: "  ab", set " ", start 0
    // gives 2.
    return base + static_cast<int>(strspn(GetString() + base, set));
}

// --- Substrings ------------------------------------------------------------------------------------------------

CXString CXString::Left(int n) const {
    if (n < 0) {
        n = 0;
    }
    if (n >= GetLength()) {
        return *this;
    }
    CXString result;
    if (n > 0) {
        result.SetBytes(GetString(), n);
    }
    return result;
}

CXString CXString::Right(int n) const {
    if (n < 0) {
        n = 0;
    }
    if (n >= GetLength()) {
        return *this;
    }
    CXString result;
    if (n > 0) {
        result.SetBytes(GetString() + GetLength() - n, n);
    }
    return result;
}

CXString CXString::Mid(int start, int count) const {
    int64_t length = GetLength();
    // A start at or past the end is moved to the last character, and s + c is summed in 64 bits.
    // Example: "hello", start 10, count 3: s = 4, c is cut to 1, and the result is "o".
    int64_t s = start < length ? start : length - 1;
    if (s < 0) {
        s = 0;
    }
    int64_t c = count < 0 ? length : count;
    if (s + c > length) {
        c = length - s;
    }
    CXString result;
    if (c >= 1) {
        result.SetBytes(GetString() + s, static_cast<int>(c));
    }
    return result;
}

CXString CXString::GetWord(int start) const {
    int p = start < 0 ? 0 : (start < GetLength() ? start : GetLength());
    return Mid(p, static_cast<int>(strcspn(GetString() + p, " \t")));
}

CXString CXString::SpanIncluding(const char* set, int start) const {
    int p = start < 0 ? 0 : (start < GetLength() ? start : GetLength());
    return Mid(p, static_cast<int>(strspn(GetString() + p, set)));
}

CXString CXString::ReverseSpanExcluding(const char* set) const {
    const char* text = GetString();
    int length = GetLength();
    for (int i = length - 1; i >= 0; --i) {
        if (InSet(set, text[i])) {
            // Returns what follows the last set character. Example: "file-12" with set "-" gives
            // "12"; without any set character the whole string comes back.
            return Right(length - i - 1);
        }
    }
    return *this;
}

CXString CXString::ReverseSpanIncluding(const char* set, int end) const {
    int length = GetLength();
    int e = (end < 0 || end > length) ? length : end;
    const char* text = GetString();
    while (e > 0 && InSet(set, text[e - 1])) {
        --e;
    }
    // Right(length - e) runs from e to the end of the text, so characters after end belong to the
    // result. Example: "a  b" with end 3 gives "  b".
    return Right(length - e);
}

// --- Editing ---------------------------------------------------------------------------------------------------

int CXString::Delete(int index, int count) {
    int64_t length = GetLength();
    int64_t i = index < 0 ? 0 : index;
    int64_t c = count;
    // 64-bit sums keep index + count from overflowing; a count past the end is cut to the tail,
    // while a negative count or an index past the end leaves c at or below zero and nothing
    // changes.
    if (i + c > length) {
        c = length - i;
    }
    if (c <= 0) {
        return GetLength();
    }
    if (i + c == length) {
        // Cutting the tail moves no bytes; SetLength then ends the text at i with a zero.
        Obtain(i + 1, true);
        m_buffer->SetLength(static_cast<int>(i));
    } else {
        MakeExclusive();
        char* data = m_buffer->GetData();
        // Example: "abcdef", index 1, count 2 moves "def" to position 1 and sets length 4, giving
        // "adef".
        memmove(data + i, data + i + c, static_cast<size_t>(length - i - c));
        m_buffer->SetLength(static_cast<int>(length - c));
    }
    return GetLength();
}

int CXString::Insert(int index, char c) {
    int length = GetLength();
    if (index < 0) {
        return length;
    }
    if (index >= length) {
        AppendChar(c);
        return GetLength();
    }
    Obtain(static_cast<int64_t>(length) + 2, true);
    char* data = m_buffer->GetData();
    // Moves the tail together with its terminating zero one place right. Example: "abc", index 1,
    // 'x' gives "axbc".
    memmove(data + index + 1, data + index, static_cast<size_t>(length - index) + 1);
    data[index] = c;
    m_buffer->SetLength(length + 1);
    return GetLength();
}

int CXString::Insert(int index, const char* text) {
    int length = GetLength();
    if (index < 0) {
        return length;
    }
    if (index >= length) {
        Append(text);
        return GetLength();
    }
    size_t m = strlen(text);
    if (m == 0) {
        return length;
    }
    // Lengths are 32-bit, so a longer text can never fit; below that the total goes to Obtain as a
    // 64-bit sum, so it cannot wrap.
    if (m > static_cast<size_t>(INT32_MAX)) {
        throw std::bad_alloc();
    }
    // Text from the own buffer stays readable in the held old block while the new one is filled.
    CXStringBufferHold hold(IsInBuffer(text) ? m_buffer : nullptr);
    Obtain(static_cast<int64_t>(length) + static_cast<int64_t>(m) + 1, true);
    char* data = m_buffer->GetData();
    memmove(data + index + m, data + index, static_cast<size_t>(length - index) + 1);
    memcpy(data + index, text, m);
    m_buffer->SetLength(length + static_cast<int>(m));
    return GetLength();
}

void CXString::Replace(const char* oldText, const char* newText) {
    size_t k = strlen(oldText);
    if (k < 1 || k > static_cast<size_t>(GetLength())) {
        return;
    }
    size_t m = strlen(newText);
    // Either text may lie in this string's buffer: holding it moves the edits to a copy and keeps both intact.
    CXStringBufferHold hold((IsInBuffer(oldText) || IsInBuffer(newText)) ? m_buffer : nullptr);
    int64_t pos = 0;
    // pos moves past each inserted text, so newText is never searched again: replacing "a" with
    // "aa" in "aaa" stops after three replacements with six a's.
    while (pos < GetLength()) {
        int i = Find(oldText, static_cast<int>(pos));
        if (i < 0) {
            break;
        }
        Delete(i, static_cast<int>(k));
        Insert(i, newText);
        pos = static_cast<int64_t>(i) + static_cast<int64_t>(m);
    }
}

void CXString::ReplaceCharWithUnderscore(char c) {
    MakeExclusive();
    for (char* p = m_buffer->GetData(); *p; ++p) {
        if (*p == c) {
            *p = '_';
        }
    }
}

int CXString::Remove(char c) {
    int length = GetLength();
    if (length == 0) {
        return 0;
    }
    MakeExclusive();
    char* data = m_buffer->GetData();
    int kept = 0;
    // Compacts in place, keeping the order of the other bytes, and returns the count removed.
    // Example: "banana" without 'a' is "bnn", 3 removed.
    for (int i = 0; i < length; ++i) {
        if (data[i] != c) {
            data[kept++] = data[i];
        }
    }
    m_buffer->SetLength(kept);
    return length - kept;
}

void CXString::SetAt(int i, char c) {
    if (i < 0 || i >= GetLength()) {
        return;
    }
    MakeExclusive();
    m_buffer->GetData()[i] = c;
}

void CXString::TrimLeft(const char* set) {
    const char* text = GetString();
    int length = GetLength();
    int n = 0;
    while (n < length && InSet(set, text[n])) {
        ++n;
    }
    if (n > 0) {
        Delete(0, n);
    }
}

void CXString::TrimRight(const char* set) {
    const char* text = GetString();
    int length = GetLength();
    int e = length;
    while (e > 0 && InSet(set, text[e - 1])) {
        --e;
    }
    if (e < length) {
        Obtain(static_cast<int64_t>(e) + 1, true);
        m_buffer->SetLength(e);
    }
}

void CXString::MakeUpper() {
    MakeExclusive();
    // ASCII letters only; like the other pointer loops here, it ends at the first zero byte.
    for (char* p = m_buffer->GetData(); *p; ++p) {
        if (IsLower(*p)) {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
}

void CXString::MakeLower() {
    MakeExclusive();
    for (char* p = m_buffer->GetData(); *p; ++p) {
        if (IsUpper(*p)) {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
}

void CXString::MakeUpperEach() {
    // Unlike MakeUpper, this covers the whole length, inner zero bytes included; GetString is read
    // anew each pass because SetAt may move the text to an exclusive block.
    for (int i = 0; i < GetLength(); ++i) {
        char c = GetString()[i];
        if (IsLower(c)) {
            SetAt(i, static_cast<char>(c - 'a' + 'A'));
        }
    }
}

void CXString::CapitalizeFirst() {
    if (GetLength() > 0 && IsLower(GetString()[0])) {
        SetAt(0, static_cast<char>(GetString()[0] - 'a' + 'A'));
    }
}

void CXString::AppendPath(const char* text) {
    // text may point into this string's own buffer; holding that buffer keeps it readable after
    // AppendChar, which may replace the block. Example: "a" given its own text becomes a, a
    // backslash and a.
    CXStringBufferHold hold(IsInBuffer(text) ? m_buffer : nullptr);
    AppendChar('\\');
    Append(text);
}

void CXString::AppendPath(const CXString& text) {
    // Shares the argument's text first, so appending the separator cannot change it (it may be this string).
    CXString copy(text);
    AppendChar('\\');
    Append(copy);
}

int CXString::RemoveFileName() {
    int i = ReverseFindBackslash();
    // A backslash at index 1 or later keeps the text before it; with none, or one only at index 0,
    // the whole text goes. Example: C:\dir\f.txt becomes C:\dir, and f.txt becomes empty.
    if (i >= 1) {
        return Delete(i, GetLength() - i);
    }
    return Delete(0, GetLength());
}

void CXString::MakeFileNameSafe() {
    MakeExclusive();
    for (char* p = m_buffer->GetData(); *p; ++p) {
        // The loop never passes a zero to strchr, so the set's terminator cannot match; each of
        // the nine listed characters becomes an underscore.
        if (strchr("/*?\\><\":|", *p)) {
            *p = '_';
        }
    }
}

void CXString::Abbreviate(int maximum, const char* marker, const char* separators) {
    if (GetLength() <= maximum) {
        return;
    }
    // When no room is left for any text the string goes back to this, rather than losing its number.
    CXString original(*this);
    int64_t n = maximum;
    if (marker) {
        n -= static_cast<int64_t>(strlen(marker));
    }
    CXString suffix;
    if (separators) {
        CXString digits = ReverseSpanExcluding(separators);
        int count = digits.GetLength();
        // The trailing part counts only when it is nonempty, all decimal digits and not the whole
        // text, so at least one separator precedes it.
        bool allDigits = count > 0 && count < GetLength();
        for (int i = 0; allDigits && i < count; ++i) {
            char c = digits.GetString()[i];
            allDigits = c >= '0' && c <= '9';
        }
        if (allDigits) {
            suffix = separators;
            suffix.Append(digits);
            Delete(GetLength() - suffix.GetLength(), suffix.GetLength());
            n -= suffix.GetLength();
        }
    }
    // Example: "report-final-version-12", maximum 12, marker "...", separators "-": n = 9, the
    // suffix "-12" is cut off and n = 6, leaving "report", then "report...-12" of exactly 12
    // characters.
    if (n > 0 && n < GetLength()) {
        Delete(static_cast<int>(n), GetLength() - static_cast<int>(n));
        if (marker) {
            Append(marker);
        }
        Append(suffix);
    } else {
        *this = original;
    }
}
