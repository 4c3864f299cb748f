/*
 * Checks CXString's comparisons, wildcard matching and number parsing. Each free function and its
 * CXString member form are called on the same rows, so the two must agree. The comparison rows fix
 * natural ordering of digit runs, the treatment of bytes above 0x7F and the exact -1, 0, 1
 * results. The wildcard rows include patterns long enough that only a matcher with bounded time
 * and stack finishes. The parsing rows record the value, the success flag and where the read
 * position ends, on failure as well as success.
 */
#include "foundation/XString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Digit runs compare by numeric value, so leading zeros do not matter ("a7" equals "a07") and "a2"
// sorts before "a10". Letters compare without case, and digits sort before letters. "4294967296"
// compares equal to "0", one past the 32-bit maximum reading as zero. A byte above 0x7F sorts
// before "A" here, although Compare below puts such a byte after "a".
TEST(XStringCompare, NaturalOrder) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"file7", "FILE007", 0},
        {"a7", "a07", 0},
        {"a2", "a10", -1},
        {"a10", "a2", 1},
        {"abc", "ABD", -1},
        {"\xe9", "A", -1},
        {"x", "x1", -1},
        {"x1", "x", 1},
        {"10", "9", 1},
        {"", "", 0},
        {"", "a", -1},
        {"a", "", 1},
        {"a1b", "a1c", -1},
        {"1", "a", -1},
        {"a", "1", 1},
        {"4294967296", "0", 0},
        {"99999999999999999999", "1", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNatural(c.a, c.b), c.result) << c.a << " | " << c.b;
        EXPECT_EQ(CXString(c.a).CompareNatural(c.b), c.result) << c.a << " | " << c.b;
    }
}

// Compare orders by unsigned bytes and returns exactly -1, 0 or 1. CompareN with a count of zero
// or below compares nothing and reports equal. The common prefix and suffix lengths stop at the
// shorter string, so "ab" against "abc" gives 2, and an empty side gives 0.
TEST(XStringCompare, CompareFamily) {
    CXString abc("abc");
    struct Case {
        const char* name;
        int got;
        int expected;
    } cases[] = {
        {"Compare equal", abc.Compare("abc"), 0},
        {"Compare less", abc.Compare("abd"), -1},
        {"Compare greater", abc.Compare("ab"), 1},
        {"Compare unsigned bytes", CXString("\xe9").Compare("a"), 1},
        {"Compare empty", CXString().Compare(""), 0},
        {"CompareN prefix", abc.CompareN("abx", 2), 0},
        {"CompareN zero", abc.CompareN("x", 0), 0},
        {"CompareN negative", abc.CompareN("x", -1), 0},
        {"CommonPrefixLength", CXString("abcd").CommonPrefixLength(CXString("abxy")), 2},
        {"CommonPrefixLength empty", CXString().CommonPrefixLength(CXString("ab")), 0},
        {"CommonPrefixLength whole", CXString("ab").CommonPrefixLength(CXString("abc")), 2},
        {"CommonSuffixLength", CXString("xyz").CommonSuffixLength(CXString("ayz")), 2},
        {"CommonSuffixLength other empty", CXString("xyz").CommonSuffixLength(CXString()), 0},
        {"CommonSuffixLength whole", CXString("yz").CommonSuffixLength(CXString("xyz")), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
    }
    EXPECT_EQ(abc.CompareNoCase("ABC"), 0);
    EXPECT_LT(abc.CompareNoCase("ABD"), 0);
    EXPECT_GT(abc.CompareNoCase("AB"), 0);
    // Folded to lower case, as the C library does: '_' (0x5F) sorts before 'a', so also before 'A'.
    EXPECT_LT(CXString("_").CompareNoCase("A"), 0);
    // The count limits the case-blind compare too: "abc" and "ABX" agree on two characters but
    // differ on three.
    EXPECT_EQ(abc.CompareNoCaseN("ABX", 2), 0);
    EXPECT_NE(abc.CompareNoCaseN("ABX", 3), 0);
    EXPECT_EQ(abc.CompareNoCaseN("x", 0), 0);
}

// Each operator accepts a CXString or a C string on either side. A default-constructed string
// equals "", and ordering is by unsigned bytes, so a byte above 0x7F sorts after "z".
TEST(XStringCompare, Operators) {
    CXString none;
    CXString abc("abc");
    CXString abd("abd");
    CXString ab("ab");
    EXPECT_TRUE(none == "");
    EXPECT_TRUE("" == none);
    EXPECT_TRUE(none == CXString(""));
    EXPECT_TRUE(abc < abd);
    EXPECT_TRUE(ab < abc);
    EXPECT_TRUE(ab < "abc");
    EXPECT_TRUE("ab" < abc);
    EXPECT_TRUE(abd > abc);
    EXPECT_TRUE(abd > "abc");
    EXPECT_TRUE("abd" > abc);
    EXPECT_TRUE(abc <= CXString("abc"));
    EXPECT_TRUE(abc >= "abc");
    EXPECT_TRUE("abc" <= abc);
    EXPECT_TRUE("abc" >= abc);
    EXPECT_TRUE(abc != abd);
    EXPECT_TRUE(abc != "x");
    EXPECT_TRUE("x" != abc);
    EXPECT_FALSE(abc == abd);
    EXPECT_FALSE(abc < abc);
    EXPECT_TRUE(CXString("\xe9") > "z");
}

// '*' matches any run of characters, including none, while '?' is an ordinary character: "a?c"
// matches only "a?c". MatchWildcard's 1 and 0 stand for WildcardMatch's case-sensitive true and
// false. "*aab" against "aaab" needs the star to give back a character after a partial match.
// "a*a*a" against "aa" fails because the pattern needs three letters.
TEST(XStringMatch, Wildcards) {
    struct Case {
        const char* pattern;
        const char* text;
        bool sensitive;
        bool insensitive;
    } cases[] = {
        {"*.txt", "notes.txt", true, true},
        {"*.txt", "notes.TXT", false, true},
        {"a*b*c", "aXbYc", true, true},
        {"*b", "b", true, true},
        {"a**b", "ab", true, true},
        {"a?c", "a?c", true, true},
        {"a?c", "abc", false, false},
        {"A*", "apple", false, true},
        {"a*c", "abcbc", true, true},
        {"a*c", "abcbd", false, false},
        {"ab", "abc", false, false},
        {"abc", "ab", false, false},
        {"*", "anything", true, true},
        {"", "a", false, false},
        // A run of stars matches an empty rest, and the empty pattern the empty text.
        {"a*", "a", true, true},
        {"*", "", true, true},
        {"**", "", true, true},
        {"a*b*", "ab", true, true},
        {"", "", true, true},
        {"a", "", false, false},
        {"*a", "", false, false},
        {"*ab*ab", "abab", true, true},
        {"*aab", "aaab", true, true},
        {"a*a*a", "aa", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, true, c.text), c.sensitive) << c.pattern << " | " << c.text;
        EXPECT_EQ(WildcardMatch(c.pattern, false, c.text), c.insensitive) << c.pattern << " | " << c.text;
        EXPECT_EQ(CXString(c.text).MatchWildcard(c.pattern, 1), c.sensitive) << c.pattern << " | " << c.text;
        EXPECT_EQ(CXString(c.text).MatchWildcard(c.pattern, 0), c.insensitive) << c.pattern << " | " << c.text;
    }
}

TEST(XStringMatch, HostilePatternsFinish) {
    // A backtracking matcher recurses per star and takes exponential time on these; this one must simply return.
    std::string stars;
    for (int i = 0; i < 2000; ++i) {
        stars += "a*";
    }
    // 4000 letters against 2000 "a*" pairs: with the trailing "b" there is no match at any split.
    std::string text(4000, 'a');
    EXPECT_FALSE(WildcardMatch((stars + "b").c_str(), true, text.c_str()));
    EXPECT_TRUE(WildcardMatch(stars.c_str(), true, text.c_str()));
    // A single run of 100000 stars against one letter, with case ignored.
    std::string manyStars(100000, '*');
    EXPECT_TRUE(WildcardMatch(manyStars.c_str(), false, "x"));
    // Tens of thousands of separate runs of stars: one stack frame per run would overflow the stack.
    std::string deep;
    for (int i = 0; i < 50000; ++i) {
        deep += "a*";
    }
    // 100000 letters give each of the 50000 "a*" pairs one letter, and the stars absorb the rest.
    EXPECT_TRUE(WildcardMatch(deep.c_str(), true, std::string(100000, 'a').c_str()));
}

// ParseUnsigned skips spaces and tabs, reads decimal digits and leaves position just past them, so
// "  42x" gives 42 at position 4. With no digits it fails, writes 0 and leaves position after the
// skipped whitespace (2 for "  x"). A leading '-' fails without moving. A start past the end fails
// at the length, and a negative start reads from 0. "4294967296" reads as 0 and still succeeds.
TEST(XStringParse, Unsigned) {
    struct Case {
        const char* text;
        int start;
        uint32_t value;
        bool ok;
        int end;
    } cases[] = {
        {"  42x", 0, 42, true, 4},      {"  x", 0, 0, false, 2},
        {"4294967296", 0, 0, true, 10}, {"4294967295", 0, 4294967295u, true, 10},
        {"\t7 8", 0, 7, true, 2},       {"", 0, 0, false, 0},
        {"a12", 1, 12, true, 3},        {"12", 9, 0, false, 2},
        {"12", -4, 12, true, 2},        {"-1", 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Seeding 99 shows that value is written on failure too.
        uint32_t value = 99;
        int position = c.start;
        EXPECT_EQ(ParseUnsigned(c.text, value, position), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
        CXString s(c.text);
        position = c.start;
        EXPECT_EQ(s.ParseUnsigned(value, position), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
    // These forms take no position, and the rows show leading and trailing whitespace accepted.
    uint32_t value = 0;
    EXPECT_TRUE(ParseUnsigned2(" 15", value));
    EXPECT_EQ(value, 15u);
    EXPECT_TRUE(CXString("9 ").ParseUnsigned0(value));
    EXPECT_EQ(value, 9u);
}

// One sign is allowed, and it must touch the digits. "- 5", "--5" and a lone "-" fail with
// position just after the first sign. Reading stops at the first non-digit, so "5-" ends at 1.
// "2147483648" comes back as INT32_MIN with success, so a value past the signed range is not
// refused.
TEST(XStringParse, Signed) {
    struct Case {
        const char* text;
        int start;
        int32_t value;
        bool ok;
        int end;
    } cases[] = {
        {" -12x", 0, -12, true, 4},
        {"- 5", 0, 0, false, 1},
        {"--5", 0, 0, false, 1},
        {"+5", 0, 5, true, 2},
        {"-", 0, 0, false, 1},
        {"-2147483648", 0, INT32_MIN, true, 11},
        {"2147483647", 0, INT32_MAX, true, 10},
        {"2147483648", 0, INT32_MIN, true, 10},
        {"5-", 0, 5, true, 1},
        {"5 ", 0, 5, true, 1},
        {"x-3", 1, -3, true, 3},
        {"-3", 50, 0, false, 2},
        {"\t+ 1", 0, 0, false, 2},
    };
    for (const Case& c : cases) {
        int32_t value = 99;
        int position = c.start;
        EXPECT_EQ(ParseSigned(c.text, value, position), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
        CXString s(c.text);
        position = c.start;
        EXPECT_EQ(s.ParseSigned(value, position), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
    int32_t value = 0;
    EXPECT_TRUE(ParseSigned2("-8", value));
    EXPECT_EQ(value, -8);
    EXPECT_TRUE(CXString(" -3").ParseSigned0(value));
    EXPECT_EQ(value, -3);
}

// ParseHex reads hex digits of either case from start, without skipping whitespace or a prefix. So
// "0x1F" from 0 reads only the "0", and from 2 gives 31; "1aF" is 431. The nine-digit "100000000"
// gives 0, its top digit lost past 32 bits. A start past the end fails with value 0, and -1 reads
// from 0.
TEST(XStringParse, Hex) {
    struct Case {
        const char* text;
        int start;
        uint32_t value;
        bool ok;
    } cases[] = {
        {"1aF", 0, 431, true},     {"0x1F", 0, 0, true},  {"G", 0, 0, false},
        {" 1", 0, 0, false},       {"0x1F", 2, 31, true}, {"FFFFFFFF", 0, 0xFFFFFFFFu, true},
        {"100000000", 0, 0, true}, {"ab", 7, 0, false},   {"ab", -1, 0xAB, true},
    };
    for (const Case& c : cases) {
        uint32_t value = 99;
        EXPECT_EQ(ParseHex(c.text, value, c.start), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(CXString(c.text).ParseHex(value, c.start), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// Only 'a' to 'z' change. The neighbours '`' and '{', bytes above 0x7F and zero pass through.
TEST(XStringParse, CharToUpperAscii) {
    EXPECT_EQ(CharToUpperAscii('a'), 'A');
    EXPECT_EQ(CharToUpperAscii('z'), 'Z');
    EXPECT_EQ(CharToUpperAscii2('q'), 'Q');
    for (char c : {'A', '0', '{', '`', '\xe9', '\0'}) {
        EXPECT_EQ(CharToUpperAscii(c), c) << static_cast<int>(c);
    }
}
