// CXStringArray, the word-list members of CXString and the hexadecimal dump.
#include "foundation/XStringArray.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Equal only when the lengths and all bytes match, so zero bytes inside the text take part in the
// comparison.
bool SameBytes(const CXString& a, const CXString& b) {
    return a.GetLength() == b.GetLength() &&
           memcmp(a.GetString(), b.GetString(), static_cast<size_t>(a.GetLength())) == 0;
}

} // namespace

CXStringArray::~CXStringArray() {
    // Destroys every slot of the block, not just those up to the count, because GrowTo constructed
    // them all.
    for (int i = 0; i < m_capacity; ++i) {
        m_data[i].~CXString();
    }
    free(m_data);
    m_data = nullptr;
}

CXString* CXStringArray::ElementAt(int i) {
    // Bounded by the capacity, not the count: slots past the count read as empty strings, and an
    // index outside the block gives null.
    return (i >= 0 && i < m_capacity) ? &m_data[i] : nullptr;
}

const CXString* CXStringArray::ElementAt(int i) const {
    return (i >= 0 && i < m_capacity) ? &m_data[i] : nullptr;
}

bool CXStringArray::Grow(int n) {
    return GrowTo(n);
}

bool CXStringArray::GrowTo(int64_t n) {
    if (n <= m_capacity) {
        return true;
    }
    // Five spare slots, so that an array filled one by one grows every sixth element.
    int64_t slots = n + 5;
    // Fails, with the old block untouched, when the slot count exceeds the int capacity or its
    // byte size would overflow size_t.
    if (slots > INT_MAX || static_cast<uint64_t>(slots) > SIZE_MAX / sizeof(CXString)) {
        return false;
    }
    CXString* fresh = static_cast<CXString*>(malloc(static_cast<size_t>(slots) * sizeof(CXString)));
    if (!fresh) {
        return false;
    }
    // All new slots are constructed before any element moves, so every slot of the block stays a
    // live string.
    for (int64_t i = 0; i < slots; ++i) {
        new (&fresh[i]) CXString();
    }
    // Each element hands its buffer to the same index, so no reference count changes; the emptied
    // old string is destroyed before the raw block is freed.
    for (int i = 0; i < m_capacity; ++i) {
        fresh[i].TakeFrom(m_data[i]);
        m_data[i].~CXString();
    }
    free(m_data);
    m_data = fresh;
    m_capacity = static_cast<int>(slots);
    return true;
}

int CXStringArray::Add(const char* text) {
    return Add(CXString(text));
}

int CXStringArray::Add(const CXString& text) {
    // The argument may be an element: it is shared before the block moves.
    CXString value(text);
    // Example: with 5 elements in 5 slots, adding a sixth grows the block to 11 slots, and the
    // next growth comes with the twelfth element; -1 when growing fails.
    if (!GrowTo(static_cast<int64_t>(m_count) + 1)) {
        return -1;
    }
    m_data[m_count] = value;
    return m_count++;
}

void CXStringArray::SetAt(int i, const char* text) {
    if (i >= 0 && i < m_count) {
        m_data[i] = text;
    }
}

void CXStringArray::SetAt(int i, const CXString& text) {
    if (i >= 0 && i < m_count) {
        m_data[i] = text;
    }
}

void CXStringArray::SetAtGrow(int i, const char* text) {
    SetAtGrow(i, CXString(text));
}

void CXStringArray::SetAtGrow(int i, const CXString& text) {
    if (i < 0) {
        return;
    }
    if (i < m_count) {
        m_data[i] = text;
        return;
    }
    CXString value(text);
    if (!GrowTo(static_cast<int64_t>(i) + 1)) {
        return;
    }
    // The slots between the old count and i were empty and become empty elements. Example: count 2
    // and i 4 give count 5, with elements 2 and 3 empty.
    m_count = i + 1;
    m_data[i] = value;
}

void CXStringArray::InsertAt(int i, const char* text) {
    InsertAt(i, CXString(text));
}

void CXStringArray::InsertAt(int i, const CXString& text) {
    if (i < 0 || i > m_count) {
        return;
    }
    CXString value(text);
    if (!GrowTo(static_cast<int64_t>(m_count) + 1)) {
        return;
    }
    // Shifts from the back: slot count is empty by the array's rule, and each move empties its
    // source for the next one, so slot i ends empty before the copy goes in.
    for (int j = m_count; j > i; --j) {
        m_data[j].TakeFrom(m_data[j - 1]);
    }
    m_data[i] = value;
    ++m_count;
}

void CXStringArray::RemoveHead(int n) {
    if (n <= 0) {
        return;
    }
    if (n > m_count) {
        n = m_count;
    }
    // An n above the count is cut to it; the first n strings are released, then the rest move down
    // by n.
    for (int i = 0; i < n; ++i) {
        m_data[i].Empty();
    }
    // The slots from the count on are empty already.
    for (int j = n; j < m_count; ++j) {
        m_data[j - n].TakeFrom(m_data[j]);
    }
    m_count -= n;
}

void CXStringArray::RemoveAll() {
    RemoveHead(m_count);
}

void CXStringArray::MoveElement(int destination, int source) {
    if (destination < 0 || destination >= m_capacity || source < 0 || source >= m_capacity) {
        return;
    }
    m_data[destination].TakeFrom(m_data[source]);
}

void CXStringArray::Copy(const CXStringArray& other) {
    if (&other == this) {
        return;
    }
    RemoveAll();
    GrowTo(other.m_count);
    for (int i = 0; i < other.m_count; ++i) {
        SetAtGrow(i, other.m_data[i]);
    }
}

void CXStringArray::Append(const CXStringArray& other) {
    // Counted first: other may be this array, which grows while its own elements are added.
    int n = other.m_count;
    GrowTo(static_cast<int64_t>(m_count) + n);
    for (int i = 0; i < n; ++i) {
        Add(other.m_data[i]);
    }
}

int CXStringArray::Find(const char* s) const {
    size_t m = strlen(s);
    for (int i = 0; i < m_count; ++i) {
        const CXString& e = m_data[i];
        // Exact and case-sensitive: length and bytes must both match, so an element with a zero
        // byte inside never equals s.
        if (static_cast<size_t>(e.GetLength()) == m && memcmp(e.GetString(), s, m) == 0) {
            return i;
        }
    }
    return -1;
}

int CXStringArray::FindNoCase(const char* s) const {
    for (int i = 0; i < m_count; ++i) {
        if (m_data[i].CompareNoCase(s) == 0) {
            return i;
        }
    }
    return -1;
}

void CXStringArray::WriteLines(CXTextSink& sink) const {
    for (int i = 0; i < m_count; ++i) {
        // A shared copy: the sink may change the array while it writes.
        CXString line(m_data[i]);
        sink.WriteString(line);
        sink.WriteText("\n");
    }
}

// Splits one line at commas into fields; a double quote opens a quoted run in which commas are
// kept, and two quotes in a row inside it give one quote. Example: a,"b,""c""",d yields a, b,"c"
// and d.
bool CXStringArray::ParseQuotedCsv(const CXString& line) {
    enum State { Plain, Quoted, QuoteSeen };
    // Shared first: the line may be an element of this array, which is emptied now.
    CXString text(line);
    RemoveAll();
    CXString field;
    State state = Plain;
    const char* p = text.GetString();
    for (int i = 0; i < text.GetLength(); ++i) {
        char ch = p[i];
        switch (state) {
        case Plain:
            if (ch == '"') {
                state = Quoted;
            } else if (ch == ',') {
                Add(field);
                field.Empty();
            } else {
                field.AppendChar(ch);
            }
            break;
        case Quoted:
            if (ch == '"') {
                state = QuoteSeen;
            } else {
                field.AppendChar(ch);
            }
            break;
        case QuoteSeen:
            if (ch == '"') {
                field.AppendChar('"');
                state = Quoted;
            } else if (ch == ',') {
                Add(field);
                field.Empty();
                state = Plain;
            } else {
                state = Plain;
            }
            break;
        }
    }
    // The last field is always added: an empty line gives one empty field, a trailing comma an
    // empty last field, and the result is true in every case.
    Add(field);
    return true;
}

// --- Word lists ------------------------------------------------------------------------------------------------

void CXString::SplitWords(CXStringArray& words) const {
    // Shared first: this string may be an element of the array that is emptied now.
    CXString text(*this);
    words.RemoveAll();
    int length = text.GetLength();
    int pos = 0;
    while (pos < length) {
        // Each word ends at the next space, tab or zero byte, and pos then skips exactly one
        // separator, so two separators in a row give an empty word while one at the end gives
        // none. Example: "a  b " gives a, an empty word and b.
        CXString word = text.Mid(pos, static_cast<int>(strcspn(text.GetString() + pos, " \t")));
        words.Add(word);
        pos += word.GetLength() + 1;
    }
}

int CXString::CommonLeadingWords(const CXString& other) const {
    CXStringArray a;
    CXStringArray b;
    SplitWords(a);
    other.SplitWords(b);
    int n = a.GetSize() < b.GetSize() ? a.GetSize() : b.GetSize();
    int equal = 0;
    // Counts equal words from the front up to the shorter list's size; empty words from doubled
    // separators take part too.
    while (equal < n && SameBytes(*a.ElementAt(equal), *b.ElementAt(equal))) {
        ++equal;
    }
    return equal;
}

int CXString::CommonTrailingWords(const CXString& other) const {
    CXStringArray a;
    CXStringArray b;
    SplitWords(a);
    other.SplitWords(b);
    int n = a.GetSize() < b.GetSize() ? a.GetSize() : b.GetSize();
    int equal = 0;
    // Walks both lists from their last word. Example: "x a b" and "y a b" share 2 trailing words.
    while (equal < n && SameBytes(*a.ElementAt(a.GetSize() - 1 - equal), *b.ElementAt(b.GetSize() - 1 - equal))) {
        ++equal;
    }
    return equal;
}

// --- Hexadecimal dump ------------------------------------------------------------------------------------------

void HexDump(const void* data, uint32_t length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // An empty block still prints one line with just the two bars.
    if (length == 0) {
        printf("%s", "|  |\n");
        return;
    }
    // 64-bit offsets: the last line of a block near 4 GB must not wrap the loop back to 0.
    for (uint64_t offset = 0; offset < length; offset += 16) {
        char line[128];
        // At least four hexadecimal digits of offset; byte columns past the end are padded with
        // three spaces each, so the character column lines up on the last line.
        int pos = snprintf(line, sizeof line, "%04lX | ", static_cast<unsigned long>(offset));
        for (uint64_t j = 0; j < 16; ++j) {
            if (offset + j < length) {
                pos += snprintf(line + pos, sizeof line - static_cast<size_t>(pos), "%02X ", bytes[offset + j]);
            } else {
                pos += snprintf(line + pos, sizeof line - static_cast<size_t>(pos), "%s", "   ");
            }
        }
        pos += snprintf(line + pos, sizeof line - static_cast<size_t>(pos), "%s", "| ");
        for (uint64_t j = 0; j < 16; ++j) {
            char c = ' ';
            if (offset + j < length) {
                unsigned char b = bytes[offset + j];
                // Printable ASCII, space to tilde, shows as itself; any other byte shows as a dot.
                c = (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
            }
            line[pos++] = c;
        }
        snprintf(line + pos, sizeof line - static_cast<size_t>(pos), "%s", " |\n");
        printf("%s", line);
    }
}
