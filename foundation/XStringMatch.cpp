// CXString: comparison, natural order, wildcard matching and number parsing. Nothing here allocates or changes
// a buffer.
#include "foundation/XString.h"

#include <cstring>

namespace {

// Reduces a comparison result to -1, 0 or 1, so Compare returns only the sign of strcmp and never
// its magnitude.
int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Only A to Z are folded. Every other byte, including those above 127, is returned unchanged as an
// unsigned value.
unsigned char FoldLower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The C library's case-insensitive comparison in the "C" locale: both sides folded to lower case, bytes unsigned.
int CompareFolded(const char* a, const char* b, size_t n) {
    // Stops at the first folded difference or where a ends. A count of size_t(-1) therefore means
    // no limit. Example: "abc" against "ABD" folds to 'c' against 'd' at index 2 and returns -1.
    for (size_t i = 0; i < n; ++i) {
        int d = FoldLower(a[i]) - FoldLower(b[i]);
        // Testing only a's zero is enough: if b ends first, its zero differs from a's non-zero
        // byte, so d is already non-zero.
        if (d != 0 || a[i] == 0) {
            return d;
        }
    }
    return 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A position into a C text whose length is unknown: negative counts as 0, past the terminating zero as the zero.
int ClampPosition(const char* text, int position) {
    // strnlen returns the position when the text is at least that long, and otherwise the text's
    // length. Example: "abc" with position 10 gives 3, and with position 2 gives 2.
    if (position <= 0) {
        return 0;
    }
    return static_cast<int>(strnlen(text, static_cast<size_t>(position)));
}

} // namespace

// Only a to z are changed. Bytes outside ASCII letters come back as they were.
char CharToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char CharToUpperAscii2(char c) {
    return CharToUpperAscii(c);
}

// Splits both texts into tokens: a run of digits, or a single other character. Digit runs on both
// sides compare by value, so "file9" sorts before "file10" (9 < 10). "007" and "7" are equal
// tokens, and the walk goes on after them.
int CompareNatural(const char* a, const char* b) {
    while (*a && *b) {
        bool numberA = IsDigit(*a);
        bool numberB = IsDigit(*b);
        // A number token is compared by its first digit against a character token.
        signed char charA = static_cast<signed char>(CharToUpperAscii(*a));
        signed char charB = static_cast<signed char>(CharToUpperAscii(*b));
        // The characters are kept as signed char, so bytes above 127 are negative and sort before
        // every ASCII character.
        uint32_t valueA = 0;
        uint32_t valueB = 0;
        if (numberA) {
            for (; IsDigit(*a); ++a) {
                valueA = valueA * 10u + static_cast<uint32_t>(*a - '0');
            }
        } else {
            ++a;
        }
        if (numberB) {
            for (; IsDigit(*b); ++b) {
                valueB = valueB * 10u + static_cast<uint32_t>(*b - '0');
            }
        } else {
            ++b;
        }
        // When only one side is a number, its first digit is compared with the other character
        // after upper-casing. Digits ('0' to '9') therefore sort before letters.
        if (numberA && numberB) {
            if (valueA != valueB) {
                return valueA < valueB ? -1 : 1;
            }
        } else if (charA != charB) {
            return charA < charB ? -1 : 1;
        }
    }
    // The text that still has characters sorts after the other, so "file" against "file2" gives
    // -1.
    if (*a) {
        return 1;
    }
    return *b ? -1 : 0;
}

// Only '*' is special. Every other pattern character, '?' included, must equal exactly one text
// character; without case sensitivity both sides are compared after ASCII upper-casing.
bool WildcardMatch(const char* pattern, bool caseSensitive, const char* text) {
    auto same = [caseSensitive](char p, char t) {
        return caseSensitive ? p == t : CharToUpperAscii(p) == CharToUpperAscii(t);
    };
    // Iterative matching with one backtrack point, the latest run of stars: a star never needs to give back
    // what a later star could take, so neither recursion nor more than one saved position is needed.
    const char* p = pattern;
    const char* t = text;
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*t) {
        if (*p == '*') {
            while (*p == '*') {
                ++p;
            }
            // Stars that end the pattern match the rest of the text, whatever it is.
            if (!*p) {
                return true;
            }
            starPattern = p;
            starText = t;
        } else if (*p && same(*p, *t)) {
            ++p;
            ++t;
        } else if (starPattern) {
            p = starPattern;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so the pattern matches only if nothing but stars remains. An empty text
    // matches "" and "*".
    while (*p == '*') {
        ++p;
    }
    return !*p;
}

namespace {

// The readers below take a position already known to lie within the text.
bool ReadUnsigned(const char* text, uint32_t& out, int& position) {
    // Blanks are skipped only before the first digit, and no sign is accepted. Position ends on
    // the first unread character. Example: "  42x" from 0 gives 42, position 4, true. With no
    // digit the result is false, out is 0, and the position stays after the blanks.
    out = 0;
    int pos = position;
    bool digit = false;
    for (;; ++pos) {
        char c = text[pos];
        if (IsDigit(c)) {
            out = out * 10u + static_cast<uint32_t>(c - '0');
            digit = true;
        } else if ((c == ' ' || c == '\t') && !digit) {
            continue;
        } else {
            break;
        }
    }
    position = pos;
    return digit;
}

// One sign is allowed, after optional blanks and before the digits, so "- 5" reads no digit and
// returns false. Example: "-12" gives magnitude 12, then 0u - 12, which casts to -12.
bool ReadSigned(const char* text, int32_t& out, int& position) {
    int pos = position;
    uint32_t magnitude = 0;
    bool digit = false;
    bool sign = false;
    bool negative = false;
    for (;; ++pos) {
        char c = text[pos];
        if (IsDigit(c)) {
            magnitude = magnitude * 10u + static_cast<uint32_t>(c - '0');
            digit = true;
        } else if ((c == '+' || c == '-') && !sign && !digit) {
            sign = true;
            negative = c == '-';
        } else if ((c == ' ' || c == '\t') && !sign && !digit) {
            continue;
        } else {
            break;
        }
    }
    // Negated in unsigned arithmetic, so that the most negative value and wrapped values are well defined.
    if (negative) {
        magnitude = 0u - magnitude;
    }
    out = static_cast<int32_t>(magnitude);
    position = pos;
    return digit;
}

// Reads no "0x" prefix and skips no blanks. Position is taken by value, so the caller's position
// is not moved. Example: "1aF" gives 1*256 + 10*16 + 15 = 431.
bool ReadHex(const char* text, uint32_t& out, int position) {
    out = 0;
    bool digit = false;
    for (const char* p = text + position;; ++p) {
        uint32_t value;
        if (*p >= '0' && *p <= '9') {
            value = static_cast<uint32_t>(*p - '0');
        } else if (*p >= 'a' && *p <= 'f') {
            value = static_cast<uint32_t>(*p - 'a' + 10);
        } else if (*p >= 'A' && *p <= 'F') {
            value = static_cast<uint32_t>(*p - 'A' + 10);
        } else {
            break;
        }
        out = out * 16u + value;
        digit = true;
    }
    return digit;
}

// A position into a text of the given length: negative counts as 0, beyond the end as the end.
int ClampToLength(int position, int length) {
    // Used by the members, whose length is known without scanning the text.
    return position < 0 ? 0 : (position > length ? length : position);
}

} // namespace

bool ParseUnsigned(const char* text, uint32_t& out, int& position) {
    // Clamping first makes a position past the end land on the terminating zero, which reads no
    // digit and returns false.
    position = ClampPosition(text, position);
    return ReadUnsigned(text, out, position);
}

bool ParseUnsigned2(const char* text, uint32_t& out) {
    int position = 0;
    // Starts at 0, so no clamp is needed.
    return ReadUnsigned(text, out, position);
}

bool ParseSigned(const char* text, int32_t& out, int& position) {
    position = ClampPosition(text, position);
    return ReadSigned(text, out, position);
}

bool ParseSigned2(const char* text, int32_t& out) {
    int position = 0;
    return ReadSigned(text, out, position);
}

bool ParseHex(const char* text, uint32_t& out, int position) {
    // The clamp only changes where reading starts; it does not give an end.
    return ReadHex(text, out, ClampPosition(text, position));
}

// --- Members ---------------------------------------------------------------------------------------------------

int CXString::Compare(const char* s) const {
    return Sign(strcmp(GetString(), s));
}

int CXString::CompareNoCase(const char* s) const {
    // A count of size_t(-1) removes the length limit, so the comparison ends at the first
    // terminator or difference.
    return CompareFolded(GetString(), s, static_cast<size_t>(-1));
}

int CXString::CompareN(const char* s, int n) const {
    // A count of 0 or less compares as equal. The strncmp result is returned without Sign, so only
    // its sign has meaning.
    return n > 0 ? strncmp(GetString(), s, static_cast<size_t>(n)) : 0;
}

int CXString::CompareNoCaseN(const char* s, int n) const {
    return n > 0 ? CompareFolded(GetString(), s, static_cast<size_t>(n)) : 0;
}

int CXString::CompareNatural(const char* s) const {
    return ::CompareNatural(GetString(), s);
}

// Compares bytes up to the shorter length. Example: "abcd" and "abxy" give 2.
int CXString::CommonPrefixLength(const CXString& other) const {
    int n = GetLength() < other.GetLength() ? GetLength() : other.GetLength();
    const char* a = GetString();
    const char* b = other.GetString();
    int i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

int CXString::CommonSuffixLength(const CXString& other) const {
    int n = GetLength() < other.GetLength() ? GetLength() : other.GetLength();
    // Both pointers start one past the last character and are read backwards. Example:
    // "report.txt" and "notes.txt" share ".txt", giving 4.
    const char* a = GetString() + GetLength();
    const char* b = other.GetString() + other.GetLength();
    int i = 0;
    while (i < n && a[-1 - i] == b[-1 - i]) {
        ++i;
    }
    return i;
}

bool CXString::MatchWildcard(const char* pattern, int caseSensitive) const {
    return WildcardMatch(pattern, caseSensitive != 0, GetString());
}

bool CXString::ParseUnsigned(uint32_t& out, int& position) const {
    // Here the clamp uses the stored length rather than scanning for the terminator, as the free
    // functions must.
    position = ClampToLength(position, GetLength());
    return ReadUnsigned(GetString(), out, position);
}

bool CXString::ParseUnsigned0(uint32_t& out) const {
    int position = 0;
    return ReadUnsigned(GetString(), out, position);
}

bool CXString::ParseSigned(int32_t& out, int& position) const {
    position = ClampToLength(position, GetLength());
    return ReadSigned(GetString(), out, position);
}

bool CXString::ParseSigned0(int32_t& out) const {
    int position = 0;
    return ReadSigned(GetString(), out, position);
}

bool CXString::ParseHex(uint32_t& out, int position) const {
    return ReadHex(GetString(), out, ClampToLength(position, GetLength()));
}

// --- Operators: texts compared up to their terminating zero, bytes unsigned -----------------------------------

bool operator==(const CXString& a, const CXString& b) {
    return strcmp(a.GetString(), b.GetString()) == 0;
}
bool operator==(const CXString& a, const char* b) {
    return strcmp(a.GetString(), b) == 0;
}
bool operator==(const char* a, const CXString& b) {
    return strcmp(a, b.GetString()) == 0;
}
bool operator!=(const CXString& a, const CXString& b) {
    return strcmp(a.GetString(), b.GetString()) != 0;
}
bool operator!=(const CXString& a, const char* b) {
    return strcmp(a.GetString(), b) != 0;
}
bool operator!=(const char* a, const CXString& b) {
    return strcmp(a, b.GetString()) != 0;
}
bool operator<(const CXString& a, const CXString& b) {
    return strcmp(a.GetString(), b.GetString()) < 0;
}
bool operator<(const CXString& a, const char* b) {
    return strcmp(a.GetString(), b) < 0;
}
bool operator<(const char* a, const CXString& b) {
    return strcmp(a, b.GetString()) < 0;
}
bool operator>(const CXString& a, const CXString& b) {
    return strcmp(a.GetString(), b.GetString()) > 0;
}
bool operator>(const CXString& a, const char* b) {
    return strcmp(a.GetString(), b) > 0;
}
bool operator>(const char* a, const CXString& b) {
    return strcmp(a, b.GetString()) > 0;
}
bool operator<=(const CXString& a, const CXString& b) {
    return strcmp(a.GetString(), b.GetString()) <= 0;
}
bool operator<=(const CXString& a, const char* b) {
    return strcmp(a.GetString(), b) <= 0;
}
bool operator<=(const char* a, const CXString& b) {
    return strcmp(a, b.GetString()) <= 0;
}
bool operator>=(const CXString& a, const CXString& b) {
    return strcmp(a.GetString(), b.GetString()) >= 0;
}
bool operator>=(const CXString& a, const char* b) {
    return strcmp(a.GetString(), b) >= 0;
}
bool operator>=(const char* a, const CXString& b) {
    return strcmp(a, b.GetString()) >= 0;
}
