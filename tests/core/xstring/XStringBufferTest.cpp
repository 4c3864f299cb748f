/*
 * Checks CXString, whose text lives in a reference-counted CXStringBuffer that copies share until
 * one of them writes, along with the buffer and lock types beneath it. Tests measure capacity
 * through IsInBuffer and compare GetString pointers to see whether a buffer is shared, reused or
 * replaced. A new buffer holds the length, a terminator and 64 bytes of slack, and lengths are
 * clamped to the block. Sizes an int cannot hold throw std::bad_alloc and leave the text alone.
 * Assignments, appends and formats whose source is the string's own text must still give the right
 * result.
 */
#include "foundation/XString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cwchar>
#include <cstring>
#include <new>
#include <string>

namespace {

// Capacity of the string's block, found through IsInBuffer.
int Capacity(const CXString& s) {
    // An empty string has no buffer, so its text lies outside any block and the capacity is 0.
    // Otherwise counting runs until the first byte IsInBuffer rejects, with the terminator's byte
    // included.
    if (!s.IsInBuffer(s.GetString())) {
        return 0;
    }
    int n = 1;
    while (s.IsInBuffer(s.GetString() + n)) {
        ++n;
    }
    return n;
}

std::string Text(const CXString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

CXString FormatVia(const char* format, ...) TAVLO_PRINTF(1, 2);
// Hands the arguments to FormatV as one va_list, so the long case in the Format test goes through
// FormatV rather than Format.
CXString FormatVia(const char* format, ...) {
    va_list args;
    va_start(args, format);
    CXString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

} // namespace

TEST(XStringBuffer, CountsReferencesUnderItsLock) {
    CXStringBuffer* b = new CXStringBuffer(0);
    // A buffer made for length 0 holds one byte, the terminator, and starts with one reference.
    EXPECT_EQ(b->GetAllocLength(), 1);
    EXPECT_EQ(b->GetLength(), 0);
    EXPECT_EQ(b->GetData()[0], 0);
    EXPECT_EQ(b->GetRefCount(), 1);
    b->AddRef();
    EXPECT_EQ(b->GetRefCount(), 2);
    b->Release();
    EXPECT_EQ(b->GetRefCount(), 1);
    // Lengths are clamped to the block: the zero always lands inside it.
    EXPECT_EQ(b->SetLength(5), b->GetData());
    EXPECT_EQ(b->GetLength(), 0);
    b->SetLength(-3);
    EXPECT_EQ(b->GetLength(), 0);
    b->Release(); // the last reference: LeakSanitizer reports it if the buffer survives
}

TEST(XString, EmptyStringHasNoBufferAndAValidText) {
    CXString s;
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_STREQ(s.GetString(), "");
    EXPECT_EQ(s.GetString(), s.GetString2());
    EXPECT_FALSE(s.IsInBuffer(s.GetString()));
    EXPECT_EQ(s.GetAt(0), 0);
    // Without a buffer there is no block to write a length into, so SetLength returns nullptr.
    EXPECT_EQ(s.SetLength(3), nullptr);
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 0);
    CXString null(static_cast<const char*>(nullptr));
    EXPECT_EQ(null.GetLength(), 0);
}

TEST(XString, CopiesShareUntilOneIsEdited) {
    CXString a("hello");
    CXString b(a);
    CXString c;
    c = a;
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(a.GetString(), c.GetString());

    const char* shared = a.GetString();
    b += " world";
    // The append gives b a new buffer of its own, while a and c keep the old one.
    EXPECT_NE(b.GetString(), shared);
    EXPECT_EQ(a.GetString(), shared);
    EXPECT_STREQ(a.GetString(), "hello");
    EXPECT_STREQ(b.GetString(), "hello world");

    // b now owns its buffer alone: short appends stay in it.
    const char* own = b.GetString();
    b += "!";
    EXPECT_EQ(b.GetString(), own);
}

TEST(XString, EveryWriterLeavesItsCopiesUnchanged) {
    // Delete(3, 9) cuts at the end of the text, and Abbreviate(4, ".", nullptr) yields 4
    // characters with the marker counted. MakeFileNameSafe leaves this text as it is, but still
    // must not alter the original.
    struct Case {
        const char* name;
        void (*edit)(CXString&);
        const char* result;
    } cases[] = {
        {"AppendChar", [](CXString& s) { s.AppendChar('!'); }, "abc def!"},
        {"Append", [](CXString& s) { s.Append("xy"); }, "abc defxy"},
        {"assign text", [](CXString& s) { s = "q"; }, "q"},
        {"assign char", [](CXString& s) { s = 'q'; }, "q"},
        {"GetBuffer",
         [](CXString& s) {
             strcpy(s.GetBuffer(3), "zz");
             s.ReleaseBuffer();
         },
         "zz"},
        {"SetLength", [](CXString& s) { s.SetLength(3); }, "abc"},
        {"ReleaseBuffer", [](CXString& s) { s.ReleaseBuffer(); }, "abc def"},
        {"Format", [](CXString& s) { s.Format("%d", 5); }, "5"},
        {"AppendFormat", [](CXString& s) { s.AppendFormat("%d", 5); }, "abc def5"},
        {"Delete", [](CXString& s) { s.Delete(1, 2); }, "a def"},
        {"Delete tail", [](CXString& s) { s.Delete(3, 9); }, "abc"},
        {"Insert char", [](CXString& s) { s.Insert(1, 'x'); }, "axbc def"},
        {"Insert text", [](CXString& s) { s.Insert(1, "xy"); }, "axybc def"},
        {"Replace", [](CXString& s) { s.Replace("b", "B"); }, "aBc def"},
        {"ReplaceCharWithUnderscore", [](CXString& s) { s.ReplaceCharWithUnderscore(' '); }, "abc_def"},
        {"Remove", [](CXString& s) { s.Remove('c'); }, "ab def"},
        {"SetAt", [](CXString& s) { s.SetAt(0, 'A'); }, "Abc def"},
        {"TrimLeft", [](CXString& s) { s.TrimLeft("ab"); }, "c def"},
        {"TrimRight", [](CXString& s) { s.TrimRight("ef"); }, "abc d"},
        {"MakeUpper", [](CXString& s) { s.MakeUpper(); }, "ABC DEF"},
        {"MakeLower",
         [](CXString& s) {
             s.MakeUpper();
             s.MakeLower();
         },
         "abc def"},
        {"MakeUpperEach", [](CXString& s) { s.MakeUpperEach(); }, "ABC DEF"},
        {"CapitalizeFirst", [](CXString& s) { s.CapitalizeFirst(); }, "Abc def"},
        {"AppendPath", [](CXString& s) { s.AppendPath("x"); }, "abc def\\x"},
        {"MakeFileNameSafe", [](CXString& s) { s.MakeFileNameSafe(); }, "abc def"},
        {"Abbreviate", [](CXString& s) { s.Abbreviate(4, ".", nullptr); }, "abc."},
        {"Empty", [](CXString& s) { s.Empty(); }, ""},
    };
    for (const Case& c : cases) {
        // Each edit runs on a copy that shares original's buffer, so the writer has to detach
        // first. The original's pointer, text and length must all stay as they were.
        CXString original("abc def");
        const char* text = original.GetString();
        CXString copy(original);
        c.edit(copy);
        EXPECT_STREQ(copy.GetString(), c.result) << c.name;
        EXPECT_EQ(original.GetString(), text) << c.name;
        EXPECT_EQ(Text(original), "abc def") << c.name;
        EXPECT_EQ(original.GetLength(), 7) << c.name;
    }
}

TEST(XString, NewBuffersHaveSixtyFourBytesOfSlack) {
    struct Case {
        const char* text;
        int capacity;
    } cases[] = {{"", 65}, {"a", 66}, {"hello", 70}};
    // Capacity is length + 1 + 64: "" gives 65, "a" gives 66 and "hello" gives 70.
    for (const Case& c : cases) {
        CXString s;
        s = c.text;
        EXPECT_EQ(Capacity(s), c.capacity) << '"' << c.text << '"';
    }
    // A large enough exclusive buffer is reused, and never exchanged for a smaller one.
    CXString s("0123456789");
    const char* block = s.GetString();
    // "0123456789" got 10 + 65 = 75 bytes, and "ab" fits in them, so the 75-byte block is kept.
    s = "ab";
    EXPECT_EQ(s.GetString(), block);
    EXPECT_EQ(Capacity(s), 75);
}

TEST(XString, AssigningItselfOrASharerKeepsTheBuffer) {
    CXString a("text");
    CXString b(a);
    const char* block = a.GetString();
    const CXString& self = a;
    // Assigning a string to itself, or to a string already sharing its buffer, keeps the same
    // pointer for both.
    a = self;
    a = b;
    b = a;
    EXPECT_EQ(a.GetString(), block);
    EXPECT_EQ(b.GetString(), block);
    EXPECT_STREQ(a.GetString(), "text");

    // With a sole owner, self-assignment must not free the buffer before taking it back.
    CXString alone("solo");
    const CXString& same = alone;
    alone = same;
    EXPECT_STREQ(alone.GetString(), "solo");
}

TEST(XString, AssigningAndAppendingFromItsOwnText) {
    CXString s("abcdef");
    // The source points 2 bytes into s's own buffer while s is being rewritten.
    s = s.GetString() + 2;
    EXPECT_STREQ(s.GetString(), "cdef");

    CXString t("ab");
    // The length goes 2, 4, 8, then 10 and 12 as the 2-byte tails at offsets 6 and 8 are appended.
    t += t;
    EXPECT_STREQ(t.GetString(), "abab");
    t.Append(t);
    EXPECT_STREQ(t.GetString(), "abababab");
    t += t.GetString() + 6;
    EXPECT_STREQ(t.GetString(), "ababababab");
    t.Append(t.GetString() + 8);
    EXPECT_STREQ(t.GetString(), "abababababab");

    // Growing past the block while appending itself.
    CXString big(std::string(100, 'x').c_str());
    // A 100-byte text has a 165-byte block, so 200 bytes need a new block while the source is
    // still the old one.
    big += big;
    EXPECT_EQ(Text(big), std::string(200, 'x'));

    // A sharer's text is its own buffer's too.
    CXString u("xy");
    CXString v(u);
    // v shares u's buffer, so u must detach before writing and still read v's text from the old
    // buffer; v keeps "xy".
    u += v;
    EXPECT_STREQ(u.GetString(), "xyxy");
    EXPECT_STREQ(v.GetString(), "xy");
}

TEST(XString, SelfAppendOfAStringWithAZeroDiffersBetweenTheTwoForms) {
    // operator+= of a string sharing the buffer stops at its first zero byte, Append takes the whole length.
    CXString s("ab");
    s.AppendChar(0);
    s.AppendChar('c');
    ASSERT_EQ(s.GetLength(), 4);
    CXString plus(s);
    // s is "ab", a zero, then "c". With += only 2 bytes are appended, for a length of 6, while
    // Append adds all 4 for a length of 8.
    plus += plus;
    EXPECT_EQ(Text(plus), std::string("ab\0cab", 6));
    CXString append(s);
    append.Append(append);
    EXPECT_EQ(Text(append), std::string("ab\0cab\0c", 8));
    // Another string's whole length is appended by both forms.
    CXString other;
    other += s;
    EXPECT_EQ(other.GetLength(), 4);
}

TEST(XString, NullTextEmptiesAndCharactersReplace) {
    CXString s("hello");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.IsInBuffer(s.GetString()));

    CXString x('x');
    EXPECT_STREQ(x.GetString(), "x");
    EXPECT_EQ(x.GetLength(), 1);
    CXString five("abcde");
    five = 'y';
    EXPECT_STREQ(five.GetString(), "y");
    EXPECT_EQ(five.GetLength(), 1);
}

TEST(XString, GetAtReadsZeroOutsideTheText) {
    CXString s("ab");
    struct Case {
        int index;
        char c;
    } cases[] = {{0, 'a'}, {1, 'b'}, {2, 0}, {3, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.GetAt(c.index), c.c) << c.index;
    }
}

TEST(XString, DirectBufferAccess) {
    CXString s;
    char* p = s.GetBuffer(10);
    EXPECT_GE(Capacity(s), 11);
    strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    s.SetLength(2);
    EXPECT_STREQ(s.GetString(), "ab");

    // Lengths beyond the block give capacity - 1, negative ones 0.
    s.SetLength(INT_MAX);
    EXPECT_EQ(s.GetLength(), Capacity(s) - 1);
    s.SetLength(-5);
    EXPECT_EQ(s.GetLength(), 0);

    // A shrinking GetBuffer on a shared text keeps only the first n characters.
    CXString long1("abcdef");
    CXString long2(long1);
    // GetBuffer(2) on a shared text gives long2 its own block holding "ab", with room for the zero
    // written at index 2. long1 keeps the whole text.
    strcpy(long2.GetBuffer(2) + 2, "");
    long2.ReleaseBuffer();
    EXPECT_STREQ(long2.GetString(), "ab");
    EXPECT_STREQ(long1.GetString(), "abcdef");
}

TEST(XString, ReleaseBufferStaysInsideABlockWithoutAZero) {
    CXString s;
    char* p = s.GetBuffer(4);
    int capacity = Capacity(s);
    // Fills every byte of the block, leaving no zero for ReleaseBuffer to find.
    memset(p, 'z', static_cast<size_t>(capacity));
    s.ReleaseBuffer();
    // The length stops at capacity - 1, and a zero is written into that last byte.
    EXPECT_EQ(s.GetLength(), capacity - 1);
    EXPECT_EQ(s.GetString()[capacity - 1], 0);
}

TEST(XString, SizesThatCannotBeHeldThrowAndChangeNothing) {
    CXString s("keep");
    EXPECT_THROW(s.GetBuffer(INT_MAX), std::bad_alloc);
    // INT_MAX - 64 is the point where 64 bytes of slack and a terminator would pass INT_MAX.
    EXPECT_THROW(s.GetBuffer(INT_MAX - 64), std::bad_alloc);
    EXPECT_THROW(s.AllocBuffer(INT_MAX, true), std::bad_alloc);
    EXPECT_STREQ(s.GetString(), "keep");
    // Negative sizes ask for the smallest block.
    CXString n;
    EXPECT_NE(n.GetBuffer(-10), nullptr);
    EXPECT_EQ(n.GetLength(), 0);
}

TEST(XString, Format) {
    CXString s;
    s.Format("%d-%s", 7, "x");
    EXPECT_STREQ(s.GetString(), "7-x");
    EXPECT_EQ(s.GetLength(), 3);
    s.AppendFormat("%02X", 10);
    EXPECT_STREQ(s.GetString(), "7-x0A");

    // Long results and argument lists read twice.
    std::string big(2000, 'q');
    CXString v = FormatVia("%s-%d", big.c_str(), 42);
    // 2000 'q's, a '-' and "42" make 2003 characters, and appending 2000 more gives 4003.
    EXPECT_EQ(v.GetLength(), 2003);
    EXPECT_EQ(Text(v), big + "-42");
    v.AppendFormat("%s", big.c_str());
    EXPECT_EQ(v.GetLength(), 4003);

    // A zero printed with %c is part of the text.
    CXString z;
    z.Format("a%cb", 0);
    // The length is 3 with a zero at index 1, so the text is not cut at that zero.
    EXPECT_EQ(Text(z), std::string("a\0b", 3));
}

TEST(XString, AFormatTheLibraryCannotPrintGivesNoText) {
    // A wide character the "C" locale cannot convert makes the C library's printf fail.
    const wint_t euro = 0x20AC;
    // A negative result means this library fails on the character. Otherwise the failure cannot be
    // reached, so the test is skipped.
    if (snprintf(nullptr, 0, "%lc", euro) >= 0) {
        GTEST_SKIP() << "this C library prints the character";
    }
    CXString s("old");
    s.Format("%lc", euro);
    // On failure Format leaves an empty string, while AppendFormat below keeps the existing text.
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_STREQ(s.GetString(), "");
    CXString t("old");
    t.AppendFormat("%lc", euro);
    EXPECT_STREQ(t.GetString(), "old");
}

TEST(XString, FormatReadsArgumentsFromItsOwnText) {
    struct Case {
        const char* start;
        bool append;
    } cases[] = {{"abc", false}, {"abc", true}};
    std::string longText(500, 'L');
    for (const Case& c : cases) {
        for (const std::string& text : {std::string(c.start), longText}) {
            CXString s(text.c_str());
            std::string expect = (c.append ? text : std::string()) + "[" + text + "|" + text + "]";
            if (c.append) {
                // Both arguments point into s's own buffer. For "abc", with a 68-byte block, the
                // 9- or 12-byte results fit within the block. For the 500-character text, the
                // 1003- or 1503-byte results need a new block, so the arguments must be read
                // before the old block goes.
                s.AppendFormat("[%s|%s]", s.GetString(), s.GetString());
            } else {
                s.Format("[%s|%s]", s.GetString(), s.GetString());
            }
            EXPECT_EQ(Text(s), expect) << c.append << " " << text.size();
        }
    }
}

TEST(XString, CopiesSurviveTheOriginal) {
    CXString* a = new CXString("alive");
    CXString b(*a);
    CXString c(b);
    // Three strings share one buffer. Deleting a and emptying c leaves b as its only holder, still
    // reading "alive".
    delete a;
    c.Empty();
    EXPECT_STREQ(b.GetString(), "alive");
}

TEST(XStringLockout, LocksRecursivelyAndTheGlobalExists) {
    CXStringLockout lock;
    EXPECT_TRUE(lock.Lock());
    // A second Lock from the same thread succeeds without waiting, and the two Unlocks balance the
    // two Locks.
    EXPECT_TRUE(lock.Lock());
    lock.Unlock();
    lock.Unlock();
    EXPECT_TRUE(g_XStringLockout.Lock());
    g_XStringLockout.Unlock();
}
