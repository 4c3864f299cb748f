/*
 * Checks CXString's search, substring and editing methods with table-driven cases. Each table row
 * stores a result computed when the array is built, and the loop then names the failing case. The
 * rows pin down how out-of-range starts, counts and indices are clamped or ignored, and what is
 * returned when nothing is found. They also check when a result shares the original buffer instead
 * of copying it, and that inserting or replacing from the string's own text reads that text before
 * the edit.
 */
#include "foundation/XString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Copies GetLength bytes rather than stopping at the first zero byte, so a result with an embedded
// zero still compares by its full contents.
std::string Text(const CXString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

} // namespace

// Search results are zero-based indices or -1. For Find, a start below zero acts as 0 and a start
// at or past the length finds nothing, but an empty search text is found at the start itself
// ("hello".Find("", 2) is 2). FindOneOf and SpanIncludingEnd behave differently with a start past
// the end: they search as if from the beginning, so "hello".FindOneOf("l", 9) gives 2, the same as
// from 0.
TEST(XStringSearch, FindsAndReportsMinusOne) {
    CXString hello("hello");
    // The got field is filled while the array is initialised, so every call in the table runs
    // before the first expectation is checked.
    struct Case {
        const char* name;
        int got;
        int expected;
    } cases[] = {
        {"Find char", hello.Find('l'), 2},
        {"Find char missing", hello.Find('z'), -1},
        {"Find char in empty", CXString().Find('a'), -1},
        {"Find text", hello.Find("lo", 0), 3},
        {"Find text negative start", hello.Find("lo", -5), 3},
        {"Find text at length", hello.Find("h", 5), -1},
        {"Find text past start", hello.Find("h", 1), -1},
        {"Find text huge start", hello.Find("o", INT_MAX), -1},
        {"Find empty text", hello.Find("", 2), 2},
        {"FindOneOf", hello.FindOneOf("ol", 0), 2},
        {"FindOneOf start past end", hello.FindOneOf("l", 9), 2},
        {"FindOneOf negative start", hello.FindOneOf("h", -1), 0},
        {"FindOneOf from start", hello.FindOneOf("l", 3), 3},
        {"FindOneOf none", hello.FindOneOf("xyz", 0), -1},
        {"FindOneOf in empty", CXString().FindOneOf("a", 0), -1},
        {"ReverseFindBackslash", CXString("a\\b\\c").ReverseFindBackslash(), 3},
        {"ReverseFindBackslash none", hello.ReverseFindBackslash(), -1},
        {"SpanIncludingEnd", CXString("  x").SpanIncludingEnd(" ", 0), 2},
        {"SpanIncludingEnd from start", CXString("ab  x").SpanIncludingEnd(" ", 2), 4},
        {"SpanIncludingEnd start past end", CXString("  x").SpanIncludingEnd(" ", 7), 2},
        {"SpanIncludingEnd negative start", CXString("  x").SpanIncludingEnd(" ", -7), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
    }
}

// Find(char) scans the stored length and not up to a terminator. After "ab", a zero byte and 'c',
// the 'c' sits at index 3 and is still found.
TEST(XStringSearch, FindCharSeesPastAZeroInTheText) {
    CXString s("ab");
    s.AppendChar(0);
    s.AppendChar('c');
    EXPECT_EQ(s.Find('c'), 3);
}

// Mid clamps instead of failing. A start past the end becomes the last character, a negative start
// becomes 0, and a negative count means everything to the end. So "abc".Mid(10, 1) and
// Mid(INT_MAX, INT_MAX) both give "c", and Mid(-4, 2) gives "ab". GetWord(i) returns the run of
// characters from i up to a space or tab, which is empty when i itself is a separator. The
// ReverseSpanIncluding rows fit a scan that walks backwards from the given index while characters
// are in the set and returns everything from there to the end. For example, "abc123" from 4 gives
// "123", and with an empty set it gives "23".
TEST(XStringSubstring, ClampsStartAndCount) {
    CXString abc("abc");
    struct Case {
        const char* name;
        CXString got;
        const char* expected;
    } cases[] = {
        {"Mid", abc.Mid(1, 1), "b"},
        {"Mid start past end", abc.Mid(10, 1), "c"},
        {"Mid negative count", abc.Mid(1, -1), "bc"},
        {"Mid zero count", abc.Mid(0, 0), ""},
        {"Mid negative start", abc.Mid(-4, 2), "ab"},
        {"Mid huge count", abc.Mid(1, INT_MAX), "bc"},
        {"Mid huge start and count", abc.Mid(INT_MAX, INT_MAX), "c"},
        {"Mid of empty", CXString().Mid(0, 5), ""},
        {"Left", abc.Left(2), "ab"},
        {"Left negative", abc.Left(-1), ""},
        {"Left all", abc.Left(INT_MAX), "abc"},
        {"Right", abc.Right(2), "bc"},
        {"Right negative", abc.Right(INT_MIN), ""},
        {"Right all", abc.Right(3), "abc"},
        {"GetWord", CXString("set chan\t1").GetWord(4), "chan"},
        {"GetWord at separator", CXString("a b").GetWord(1), ""},
        {"GetWord past end", abc.GetWord(99), ""},
        {"GetWord negative", CXString("ab cd").GetWord(-3), "ab"},
        {"SpanIncluding", CXString("123abc").SpanIncluding("0123456789", 0), "123"},
        {"SpanIncluding from start", CXString("123abc").SpanIncluding("0123456789", 1), "23"},
        {"SpanIncluding past end", abc.SpanIncluding("abc", 50), ""},
        {"ReverseSpanExcluding", CXString("C:\\dir\\file.txt").ReverseSpanExcluding("\\"), "file.txt"},
        {"ReverseSpanExcluding none", abc.ReverseSpanExcluding("\\"), "abc"},
        {"ReverseSpanExcluding at end", CXString("a\\").ReverseSpanExcluding("\\"), ""},
        {"ReverseSpanIncluding", CXString("abc123").ReverseSpanIncluding("0123456789", -1), "123"},
        {"ReverseSpanIncluding from end", CXString("abc123").ReverseSpanIncluding("0123456789", 4), "123"},
        {"ReverseSpanIncluding beyond", CXString("ab12").ReverseSpanIncluding("0123456789", 99), "12"},
        {"ReverseSpanIncluding empty set", CXString("abc123").ReverseSpanIncluding("", 4), "23"},
        {"ReverseSpanIncluding all", CXString("123").ReverseSpanIncluding("0123456789", -1), "123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.got), c.expected) << c.name;
    }
}

// When the result is the whole text, Left, Right and ReverseSpanExcluding hand back the same
// buffer pointer. Mid(0, 3) of the same text returns a separate buffer with equal contents.
TEST(XStringSubstring, WholeTextIsSharedAndPartsAreCopied) {
    CXString s("abc");
    EXPECT_EQ(s.Left(3).GetString(), s.GetString());
    EXPECT_EQ(s.Right(5).GetString(), s.GetString());
    EXPECT_EQ(s.ReverseSpanExcluding("\\").GetString(), s.GetString());
    CXString mid = s.Mid(0, 3);
    EXPECT_NE(mid.GetString(), s.GetString());
    EXPECT_STREQ(mid.GetString(), "abc");
}

// Delete returns the new length. An index below zero moves to 0 and keeps its count, so (-3, 2) on
// "abcdef" removes "ab" and leaves "cdef". A count past the end is cut to the end. An index at or
// past the length, or a negative count, removes nothing.
TEST(XStringEdit, DeleteClampsAndReturnsTheLength) {
    struct Case {
        const char* text;
        int index, count;
        const char* result;
    } cases[] = {
        {"abcdef", 1, 100, "a"},        {"abcdef", -3, 2, "cdef"},   {"abcdef", 6, 1, "abcdef"},
        {"abcdef", 2, 2, "abef"},       {"abcdef", 0, 6, ""},        {"abcdef", 3, -1, "abcdef"},
        {"abcdef", 99, 1, "abcdef"},    {"abcdef", 1, INT_MAX, "a"}, {"abcdef", INT_MAX, INT_MAX, "abcdef"},
        {"abcdef", INT_MIN, 2, "cdef"}, {"abcdef", -1, INT_MAX, ""}, {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        int length = s.Delete(c.index, c.count);
        EXPECT_STREQ(s.GetString(), c.result) << c.text << " " << c.index << " " << c.count;
        EXPECT_EQ(length, s.GetLength()) << c.text << " " << c.index << " " << c.count;
    }
}

// An index at or past the length appends, while any negative index leaves the text unchanged. The
// returned value is the new length in every case.
TEST(XStringEdit, InsertAppendsAtOrPastTheEndAndIgnoresNegatives) {
    struct Case {
        const char* text;
        int index;
        const char* insert;
        const char* result;
    } cases[] = {
        {"ab", 99, "x", "abx"}, {"ab", 0, "xy", "xyab"}, {"ab", -1, "x", "ab"}, {"ab", 1, "xyz", "axyzb"},
        {"ab", 2, "x", "abx"},  {"", 0, "x", "x"},       {"ab", 1, "", "ab"},   {"ab", INT_MIN, "x", "ab"},
    };
    for (const Case& c : cases) {
        CXString text(c.text);
        int length = text.Insert(c.index, c.insert);
        EXPECT_STREQ(text.GetString(), c.result) << c.text << " " << c.index << " " << c.insert;
        EXPECT_EQ(length, text.GetLength());
        // Rows with a one-character insert text are repeated through the char overload, so both
        // overloads are held to the same clamping rules.
        if (c.insert[0] && !c.insert[1]) {
            CXString ch(c.text);
            ch.Insert(c.index, c.insert[0]);
            EXPECT_STREQ(ch.GetString(), c.result) << "char " << c.text << " " << c.index;
        }
    }
    // An empty string with a rejected index reports length 0 from both overloads.
    CXString none;
    EXPECT_EQ(none.Insert(-1, "x"), 0);
    EXPECT_EQ(none.Insert(-1, 'x'), 0);
}

// s.GetString() + 3 points into s's own buffer at "def". The expected "abdefcdef" is what
// inserting a copy taken before the edit would give, even though the edit shifts the characters
// that pointer refers to. The second insert of the whole string into itself follows the same rule.
TEST(XStringEdit, InsertAndReplaceFromTheirOwnText) {
    CXString s("abcdef");
    s.Insert(2, s.GetString() + 3);
    EXPECT_STREQ(s.GetString(), "abdefcdef");
    s.Insert(1, s.GetString());
    EXPECT_STREQ(s.GetString(), "aabdefcdefbdefcdef");

    CXString r("a-b-c");
    r.Replace(r.GetString() + 1, "+"); // the old text is "-b-c", which is the rest of the string
    EXPECT_STREQ(r.GetString(), "a+");
    CXString q("xax");
    q.Replace("a", q.GetString()); // new text "xax" read before the first edit
    EXPECT_STREQ(q.GetString(), "xxaxx");

    // AppendPath with the string itself adds a backslash and then the text as it was before the
    // append, giving "dir\dir".
    CXString p("dir");
    p.AppendPath(p);
    EXPECT_STREQ(p.GetString(), "dir\\dir");
    // GetString() + 4 points at the trailing "dir" of "dir\dir", so the appended text is again
    // read before the buffer changes.
    p.AppendPath(p.GetString() + 4);
    EXPECT_STREQ(p.GetString(), "dir\\dir\\dir");
}

// Matches are found left to right without overlap, and the replacement text is not searched again.
// So "aaaa" with "aa" to "b" gives "bb", and "aXa" with "a" to "aa" gives "aaXaa" instead of
// growing without end. An empty old text, or one longer than the string, leaves it unchanged.
TEST(XStringEdit, Replace) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"aXa", "a", "aa", "aaXaa"}, {"aXa", "", "b", "aXa"},     {"aaaa", "aa", "b", "bb"},
        {"abcabc", "bc", "", "aa"},  {"abc", "abc", "", ""},      {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},          {"abc", "abcd", "x", "abc"}, {"a.b.c", ".", "\\\\", "a\\\\b\\\\c"},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        s.Replace(c.from, c.to);
        EXPECT_STREQ(s.GetString(), c.result) << c.text << " " << c.from << " " << c.to;
    }
}

TEST(XStringEdit, CharacterEditsAndCase) {
    struct Case {
        const char* name;
        const char* text;
        // Captureless lambdas convert to this plain function pointer, so each row can carry its
        // own edit.
        void (*edit)(CXString&);
        const char* result;
    } cases[] = {
        {"Remove", "hello", [](CXString& s) { s.Remove('l'); }, "heo"},
        {"SetAt", "abc", [](CXString& s) { s.SetAt(1, 'X'); }, "aXc"},
        {"SetAt at length", "abc", [](CXString& s) { s.SetAt(3, 'X'); }, "abc"},
        {"SetAt negative", "abc", [](CXString& s) { s.SetAt(-1, 'X'); }, "abc"},
        {"ReplaceCharWithUnderscore", "a b c", [](CXString& s) { s.ReplaceCharWithUnderscore(' '); }, "a_b_c"},
        {"MakeUpper", "aZ-q\xe9", [](CXString& s) { s.MakeUpper(); }, "AZ-Q\xe9"},
        {"MakeLower", "Az-Q\xc9", [](CXString& s) { s.MakeLower(); }, "az-q\xc9"},
        {"MakeUpperEach", "ab1c", [](CXString& s) { s.MakeUpperEach(); }, "AB1C"},
        {"CapitalizeFirst", "word one", [](CXString& s) { s.CapitalizeFirst(); }, "Word one"},
        {"CapitalizeFirst digit", "1word", [](CXString& s) { s.CapitalizeFirst(); }, "1word"},
        {"CapitalizeFirst empty", "", [](CXString& s) { s.CapitalizeFirst(); }, ""},
        {"MakeFileNameSafe", "a/b:c?.txt", [](CXString& s) { s.MakeFileNameSafe(); }, "a_b_c_.txt"},
        {"MakeFileNameSafe all", "/*?\\><\":|", [](CXString& s) { s.MakeFileNameSafe(); }, "_________"},
        {"TrimLeft", "\r\nline\r\n", [](CXString& s) { s.TrimLeft("\r\n"); }, "line\r\n"},
        {"TrimRight", "\r\nline\r\n", [](CXString& s) { s.TrimRight("\r\n"); }, "\r\nline"},
        {"Trim only line ends", "\r\n\n\r",
         [](CXString& s) {
             s.TrimLeft("\r\n");
             s.TrimRight("\r\n");
         },
         ""},
        {"TrimRight only line ends", "\n\r", [](CXString& s) { s.TrimRight("\r\n"); }, ""},
        {"AppendPath", "C:\\dir", [](CXString& s) { s.AppendPath("file"); }, "C:\\dir\\file"},
        {"AppendPath string", "a\\", [](CXString& s) { s.AppendPath(CXString("b")); }, "a\\\\b"},
        {"RemoveFileName", "C:\\dir\\file.txt", [](CXString& s) { s.RemoveFileName(); }, "C:\\dir"},
        {"RemoveFileName bare", "file.txt", [](CXString& s) { s.RemoveFileName(); }, ""},
        {"RemoveFileName root", "\\file.txt", [](CXString& s) { s.RemoveFileName(); }, ""},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        c.edit(s);
        EXPECT_STREQ(s.GetString(), c.result) << c.name;
    }
    CXString hello("hello");
    // Remove returns how many characters it took out, here the two 'l's of "hello"; an empty
    // string gives 0. RemoveFileName returns the new length, 6 for "C:\dir".
    EXPECT_EQ(hello.Remove('l'), 2);
    EXPECT_EQ(CXString().Remove('l'), 0);
    EXPECT_EQ(CXString("C:\\dir\\file.txt").RemoveFileName(), 6);
}

// The trim sets are C strings, so their terminating zero is not a member. A trailing zero byte in
// the text survives both trims, and the length stays 3.
TEST(XStringEdit, TrimmingDoesNotTreatAZeroByteAsASetMember) {
    CXString s("ab");
    s.AppendChar(0);
    s.TrimRight("\r\n");
    EXPECT_EQ(s.GetLength(), 3);
    s.TrimLeft("x");
    EXPECT_EQ(s.GetLength(), 3);
}

// Abbreviate cuts the text so the result is at most maximum characters, keeping a trailing
// separator-plus-digits suffix and putting the marker where text was removed. For "Channel Name
// 12" with 10, "..." and " ", the suffix " 12" and the marker take 6, so 4 letters remain:
// "Chan... 12". A null marker adds nothing, so "Group 1234567" with 9 keeps one letter: "G
// 1234567". Without a separator, as in "1234567", the digits are ordinary text and are cut.
TEST(XStringEdit, Abbreviate) {
    struct Case {
        const char* text;
        int maximum;
        const char* marker;
        const char* separators;
        const char* result;
    } cases[] = {
        {"Channel Name 12", 10, "...", " ", "Chan... 12"},
        {"ABCDEFGHIJ", 6, "..", nullptr, "ABCD.."},
        {"Name_v2", 5, "~", "_", "Name~"},
        {"Short", 5, "...", " ", "Short"},
        {"ABCDEFGHIJ", 4, nullptr, nullptr, "ABCD"},
        {"Group 1234567", 9, nullptr, " ", "G 1234567"},
        // No room for text: the string keeps its number and is not cut.
        {"Channel 12345678", 9, "...", " ", "Channel 12345678"},
        {"ABCDEFGHIJ", 2, "...", nullptr, "ABCDEFGHIJ"},
        {"ABCDEFGHIJ", -5, nullptr, nullptr, "ABCDEFGHIJ"},
        // Only digits after the separator count as a number.
        {"Name 12a", 6, ".", " ", "Name ."},
        {"1234567", 4, ".", " ", "123."},
        // A longer separator set: the kept suffix is the whole set and the digits, cut as one block.
        {"Name-12", 6, ".", " -", "N. -12"},
        {"a_12", 3, nullptr, "_-+*", "a_12"},
    };
    for (const Case& c : cases) {
        CXString s(c.text);
        s.Abbreviate(c.maximum, c.marker, c.separators);
        EXPECT_STREQ(s.GetString(), c.result) << c.text << " " << c.maximum;
    }
}
