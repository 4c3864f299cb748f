/*
 * Tests CString in several areas: FormatV through a variadic wrapper, clamping of indexes and
 * counts in Mid and Delete, inserting or assigning its own text, direct buffer access, and Replace
 * with Trim.
 */
#include "framework/String.h"

#include <gtest/gtest.h>

namespace {
CString FormatVia(const char* format, ...) TAVLO_PRINTF(1, 2);
CString FormatVia(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}
} // namespace

TEST(CString, FormatGrowsPastTheSmallBufferAndReadsTheListTwice) {
    std::string big(2000, 'x');
    // 2000 characters plus "-42" give a length of 2003.
    CString s = FormatVia("%s-%d", big.c_str(), 42);
    EXPECT_EQ(s.GetLength(), 2003);
    EXPECT_STREQ(s.Right(3), "-42");
}

TEST(CString, EditingClampsOutOfRangeArguments) {
    struct Case {
        const char* text;
        int index, count;
        const char* mid;
    } cases[] = {
        {"hello", 1, 3, "ell"}, {"hello", -5, 2, "he"}, {"hello", 4, 100, "o"}, {"hello", 9, 1, ""}, {"", 0, 1, ""},
    };
    // A negative index clamps to 0, a count past the end stops at the end, and an index past the
    // end gives an empty result: -5,2 gives "he" and 4,100 gives "o".
    for (const Case& c : cases) {
        EXPECT_STREQ(CString(c.text).Mid(c.index, c.count), c.mid) << c.text << " " << c.index << " " << c.count;
    }
    CString s("abc");
    s.Delete(-1, 5);
    EXPECT_STREQ(s, "abc");
    // A count past the end deletes to the end, leaving "a".
    s.Delete(1, 1000);
    EXPECT_STREQ(s, "a");
}

TEST(CString, InsertFromItsOwnText) {
    CString s("abc");
    s.Insert(1, s);
    // The whole "abc" goes in after the first "a" and before "bc".
    EXPECT_STREQ(s, "aabcbc");
    s = s.GetString() + 2; // assigning a tail of itself
    EXPECT_STREQ(s, "bcbc");
}

TEST(CString, BufferRoundTrip) {
    CString s;
    char* p = s.GetBuffer(10);
    strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    s.GetBuffer(10);
    s.ReleaseBuffer(99); // beyond the buffer: clamped
    // GetBuffer(10) made room for 10 characters, so a length of 99 becomes 10.
    EXPECT_EQ(s.GetLength(), 10);
}

TEST(CString, ReplaceAndTrim) {
    CString s("a\nb\n");
    EXPECT_EQ(s.Replace("\n", "\r\n"), 2);
    EXPECT_STREQ(s, "a\r\nb\r\n");
    s.Trim("\r\n");
    EXPECT_STREQ(s, "a\r\nb");
}
