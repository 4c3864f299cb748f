/*
 * Checks CXStringArray, an array of CXString slots that grows in blocks of six, together with the
 * word, CSV and hex-dump helpers tested beside it. Storing a CXString shares that string's buffer,
 * while storing C text copies it. Indexed edits outside the valid range leave the array unchanged.
 * Many cases pass an element of the array itself as the source, so its text has to survive the
 * block being grown, shifted or cleared. The helpers read slots through ElementAt, which returns a
 * pointer for each allocated slot and null outside them.
 */
#include "foundation/XStringArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Elements(const CXStringArray& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i) {
        const CXString* e = a.ElementAt(i);
        // The element's own length is used, so an embedded zero byte or a wrong length shows up in
        // the compared text.
        out.emplace_back(e->GetString(), static_cast<size_t>(e->GetLength()));
    }
    return out;
}

// Number of slots, found through ElementAt.
int Capacity(const CXStringArray& a) {
    int n = 0;
    // Stops at the first null: ElementAt answers for slots past GetSize up to the capacity, and
    // for none beyond it.
    while (a.ElementAt(n)) {
        ++n;
    }
    return n;
}

using Words = std::vector<std::string>;

} // namespace

TEST(XStringArray, GrowsBySixSlotsAtATime) {
    CXStringArray a;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.ElementAt(0), nullptr);
    EXPECT_EQ(a.Add("a"), 0);
    EXPECT_EQ(Capacity(a), 6);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(a.Add("x"), i);
    }
    EXPECT_EQ(Capacity(a), 6);
    // The first Add allocated a whole block of six slots, and index 6 needs a seventh slot, so the
    // block grows by six to 12.
    EXPECT_EQ(a.Add("seventh"), 6);
    EXPECT_EQ(Capacity(a), 12);
    EXPECT_EQ(a.ElementAt(-1), nullptr);
    // Slots past the count hold empty strings.
    EXPECT_EQ(a.ElementAt(11)->GetLength(), 0);
    // Grow(3) asks for less than the 12 slots already held, succeeds and does not shrink the
    // block. Grow(INT_MAX) fails and keeps the elements, as the next check shows.
    EXPECT_TRUE(a.Grow(3));
    EXPECT_EQ(Capacity(a), 12);
    EXPECT_FALSE(a.Grow(INT_MAX));
    EXPECT_EQ(Elements(a)[6], "seventh");
}

TEST(XStringArray, StoresShareTheSourceBuffer) {
    CXString s("shared");
    CXStringArray a;
    a.Add(s);
    // SetAtGrow(3) raises the count to 4 and leaves slot 2 as an empty string.
    a.SetAtGrow(3, s);
    EXPECT_EQ(a.ElementAt(0)->GetString(), s.GetString());
    EXPECT_EQ(a.ElementAt(3)->GetString(), s.GetString());
    // A C text is copied.
    a.SetAt(1, s.GetString());
    EXPECT_NE(a.ElementAt(1)->GetString(), s.GetString());
    EXPECT_EQ(Elements(a), (Words{"shared", "shared", "", "shared"}));
}

TEST(XStringArray, IndexedStoresAndInserts) {
    // SetAt and InsertAt past the count change nothing, while InsertAt at the count appends.
    // MoveElement(0, 2) puts slot 2's text into slot 0, empties slot 2 and keeps the count at 3.
    // The own-element cases read slot 0, 1 or 5 while Add, SetAtGrow or InsertAt outgrows the
    // six-slot block.
    struct Case {
        const char* name;
        Words start;
        void (*edit)(CXStringArray&);
        Words result;
    } cases[] = {
        {"SetAt past count", {"a", "b"}, [](CXStringArray& a) { a.SetAt(5, "x"); }, {"a", "b"}},
        {"SetAt negative", {"a", "b"}, [](CXStringArray& a) { a.SetAt(-1, "x"); }, {"a", "b"}},
        {"SetAt", {"a", "b"}, [](CXStringArray& a) { a.SetAt(1, "x"); }, {"a", "x"}},
        {"SetAtGrow", {}, [](CXStringArray& a) { a.SetAtGrow(3, "x"); }, {"", "", "", "x"}},
        {"SetAtGrow inside", {"a", "b"}, [](CXStringArray& a) { a.SetAtGrow(0, "x"); }, {"x", "b"}},
        {"SetAtGrow negative", {"a"}, [](CXStringArray& a) { a.SetAtGrow(-2, "x"); }, {"a"}},
        {"SetAtGrow huge", {"a"}, [](CXStringArray& a) { a.SetAtGrow(INT_MAX, "x"); }, {"a"}},
        {"InsertAt front", {"a", "b"}, [](CXStringArray& a) { a.InsertAt(0, "x"); }, {"x", "a", "b"}},
        {"InsertAt middle", {"a", "b"}, [](CXStringArray& a) { a.InsertAt(1, "x"); }, {"a", "x", "b"}},
        {"InsertAt end", {"a", "b"}, [](CXStringArray& a) { a.InsertAt(2, "x"); }, {"a", "b", "x"}},
        {"InsertAt past count", {"a", "b"}, [](CXStringArray& a) { a.InsertAt(3, "x"); }, {"a", "b"}},
        {"InsertAt negative", {"a", "b"}, [](CXStringArray& a) { a.InsertAt(-1, "x"); }, {"a", "b"}},
        {"InsertAt at full block",
         {"1", "2", "3", "4", "5", "6"},
         [](CXStringArray& a) { a.InsertAt(0, "0"); },
         {"0", "1", "2", "3", "4", "5", "6"}},
        {"RemoveHead", {"a", "b", "c"}, [](CXStringArray& a) { a.RemoveHead(1); }, {"b", "c"}},
        {"RemoveHead too many", {"a", "b"}, [](CXStringArray& a) { a.RemoveHead(9); }, {}},
        {"RemoveHead negative", {"a", "b"}, [](CXStringArray& a) { a.RemoveHead(-1); }, {"a", "b"}},
        {"RemoveAll", {"a", "b"}, [](CXStringArray& a) { a.RemoveAll(); }, {}},
        {"MoveElement", {"a", "b", "c"}, [](CXStringArray& a) { a.MoveElement(0, 2); }, {"c", "b", ""}},
        {"MoveElement outside", {"a"}, [](CXStringArray& a) { a.MoveElement(0, 99); }, {"a"}},
        {"Add from own element",
         {"a", "b", "c", "d", "e", "f"},
         [](CXStringArray& a) { a.Add(*a.ElementAt(0)); },
         {"a", "b", "c", "d", "e", "f", "a"}},
        {"SetAtGrow from own element",
         {"a", "b"},
         [](CXStringArray& a) { a.SetAtGrow(8, *a.ElementAt(1)); },
         {"a", "b", "", "", "", "", "", "", "b"}},
        {"InsertAt from own element",
         {"1", "2", "3", "4", "5", "6"},
         [](CXStringArray& a) { a.InsertAt(1, *a.ElementAt(5)); },
         {"1", "6", "2", "3", "4", "5", "6"}},
    };
    // Each case starts from a fresh array built from C texts, so no element shares a buffer with
    // another.
    for (const Case& c : cases) {
        CXStringArray a;
        for (const std::string& s : c.start) {
            a.Add(s.c_str());
        }
        c.edit(a);
        EXPECT_EQ(Elements(a), c.result) << c.name;
    }
}

TEST(XStringArray, RemoveHeadKeepsTheBlockAndReleasesTheStrings) {
    CXString watched("b-text");
    CXStringArray a;
    a.Add("a");
    a.Add(watched);
    a.Add("c");
    const CXString* first = a.ElementAt(0);
    // RemoveHead(1) shifts the remaining elements down inside the same block. Slot 0 keeps its
    // address and now holds watched's shared buffer.
    a.RemoveHead(1);
    EXPECT_EQ(a.ElementAt(0), first);
    EXPECT_EQ(Capacity(a), 6);
    EXPECT_EQ(a.ElementAt(0)->GetString(), watched.GetString());
    // RemoveAll sets the count to zero but keeps the six-slot block.
    a.RemoveAll();
    EXPECT_EQ(Capacity(a), 6);
    // The array let go of its reference: the sole owner edits in place.
    const char* block = watched.GetString();
    watched.SetAt(0, 'B');
    EXPECT_EQ(watched.GetString(), block);
}

TEST(XStringArray, CopyAndAppendShareBuffers) {
    CXStringArray src;
    src.Add("a");
    src.Add("b");
    CXStringArray dst;
    dst.Add("old");
    // Copy drops dst's "old" element and takes src's elements, sharing each of their buffers.
    dst.Copy(src);
    ASSERT_EQ(Elements(dst), (Words{"a", "b"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dst.ElementAt(i)->GetString(), src.ElementAt(i)->GetString());
    }
    // Shared, not aliased: an element edited in place in one array keeps its text in the other.
    dst.ElementAt(0)->SetAt(0, 'A');
    EXPECT_STREQ(dst.ElementAt(0)->GetString(), "A");
    EXPECT_STREQ(src.ElementAt(0)->GetString(), "a");
    dst.SetAt(0, "a");
    CXStringArray c;
    c.Add("c");
    dst.Append(c);
    EXPECT_EQ(Elements(dst), (Words{"a", "b", "c"}));
    EXPECT_EQ(dst.ElementAt(2)->GetString(), c.ElementAt(0)->GetString());

    // With itself: Copy changes nothing, Append doubles the elements once.
    dst.Copy(dst);
    EXPECT_EQ(Elements(dst), (Words{"a", "b", "c"}));
    dst.Append(dst);
    EXPECT_EQ(Elements(dst), (Words{"a", "b", "c", "a", "b", "c"}));
}

TEST(XStringArray, FindIsExactAndFindNoCaseFoldsAscii) {
    CXStringArray a;
    a.Add("a");
    a.Add("b");
    // The byte above 0x7F is the same on both sides of the later FindNoCase, so that match needs
    // only the ASCII letters folded.
    a.Add("Stra\xdf");
    EXPECT_EQ(a.Find("B"), -1);
    EXPECT_EQ(a.FindNoCase("B"), 1);
    EXPECT_EQ(a.Find("b"), 1);
    EXPECT_EQ(a.FindNoCase("STRA\xdf"), 2);
    CXStringArray empty;
    EXPECT_EQ(empty.Find("B"), -1);
    EXPECT_EQ(empty.FindNoCase("B"), -1);
    // An element with a zero inside is not equal to its text up to the zero.
    CXString zero("b");
    zero.AppendChar(0);
    a.SetAt(1, zero);
    EXPECT_EQ(a.Find("b"), -1);
}

TEST(XStringArray, WriteLinesSendsEachElementThenALineEnd) {
    // WriteString output is bracketed and WriteText output is not. The expected text therefore
    // shows each element going through WriteString and each line end through WriteText, and an
    // empty element still gives a line.
    struct Recorder : CXTextSink {
        std::string out;
        void WriteString(const CXString& text) override { out += "[" + std::string(text.GetString()) + "]"; }
        void WriteText(const char* text) override { out += text; }
    } sink;
    CXStringArray a;
    a.Add("one");
    a.Add("");
    a.Add("three");
    a.WriteLines(sink);
    EXPECT_EQ(sink.out, "[one]\n[]\n[three]\n");
}

TEST(XStringWords, SplitWords) {
    struct Case {
        const char* text;
        Words words;
    } cases[] = {
        {"a  b", {"a", "", "b"}},    {"a ", {"a"}},    {" a", {"", "a"}}, {"", {}},
        {"a\tb c", {"a", "b", "c"}}, {"  ", {"", ""}},
    };
    for (const Case& c : cases) {
        CXStringArray a;
        a.Add("stale");
        // Words split at single spaces and tabs. Two spaces make an empty word between them, a
        // leading space makes an empty first word, and a trailing space adds nothing. The "stale"
        // element shows that the target is cleared first.
        CXString(c.text).SplitWords(a);
        EXPECT_EQ(Elements(a), c.words) << '"' << c.text << '"';
    }
    // Splitting an element of the target array.
    CXStringArray a;
    a.Add("x y");
    // The source is slot 0 of the array being refilled, so the split must not lose that text when
    // the array is cleared.
    a.ElementAt(0)->SplitWords(a);
    EXPECT_EQ(Elements(a), (Words{"x", "y"}));
}

TEST(XStringWords, CommonLeadingAndTrailingWords) {
    struct Case {
        const char* a;
        const char* b;
        int leading, trailing;
    } cases[] = {
        {"set chan 1 at 50", "set chan 1 at 60", 4, 0},
        {"a b c", "x b c", 0, 2},
        {"", "a b", 0, 0},
        {"a b", "", 0, 0},
        {"a b", "a b", 2, 2},
        {"a b c", "b c", 0, 2},
        {"A b", "a b", 0, 1},
    };
    for (const Case& c : cases) {
        // Words are compared case-sensitively from the start or from the end. "set chan 1 at 50"
        // and "set chan 1 at 60" share 4 leading words and 0 trailing. "A b" and "a b" share only
        // the trailing "b", and an empty string shares none.
        EXPECT_EQ(CXString(c.a).CommonLeadingWords(CXString(c.b)), c.leading) << c.a << " | " << c.b;
        EXPECT_EQ(CXString(c.a).CommonTrailingWords(CXString(c.b)), c.trailing) << c.a << " | " << c.b;
    }
}

TEST(XStringArray, ParseQuotedCsv) {
    struct Case {
        const char* line;
        Words fields;
    } cases[] = {
        {"", {""}},
        {"a,b,", {"a", "b", ""}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"ab\"x,c", {"ab", "c"}},
        {"a\"b,c\",d", {"ab,c", "d"}},
        {" a , b\r\n", {" a ", " b\r\n"}},
        {"\"open", {"open"}},
        {",", {"", ""}},
    };
    // Fields split at commas outside quotes. A doubled quote inside quotes gives one quote, and
    // text after a closing quote is dropped up to the comma. A quote inside a field starts
    // quoting, spaces and line ends are kept, an unclosed quote runs to the end, and a trailing
    // comma adds an empty field.
    for (const Case& c : cases) {
        CXStringArray a;
        a.Add("stale");
        EXPECT_TRUE(a.ParseQuotedCsv(CXString(c.line)));
        EXPECT_EQ(Elements(a), c.fields) << c.line;
    }
    CXStringArray a;
    a.Add("x,y");
    // Parses slot 0 of the very array it refills, and still yields both fields.
    a.ParseQuotedCsv(*a.ElementAt(0));
    EXPECT_EQ(Elements(a), (Words{"x", "y"}));
}

TEST(XStringText, HexDump) {
    struct Case {
        std::string bytes;
        std::string printed;
    } cases[] = {
        {std::string("AB\n"), "0000 | 41 42 0A " + std::string(39, ' ') + "| AB." + std::string(13, ' ') + " |\n"},
        {std::string(""), "|  |\n"},
        {std::string("0123456789abcdef"),
         "0000 | 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 | 0123456789abcdef |\n"},
        {std::string("0123456789abcdef\x7f", 17),
         "0000 | 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 | 0123456789abcdef |\n"
         "0010 | 7F " +
             std::string(45, ' ') + "| ." + std::string(15, ' ') + " |\n"},
        {std::string("\x00\x1f\x20\x7e\xff", 5),
         "0000 | 00 1F 20 7E FF " + std::string(33, ' ') + "| .. ~." + std::string(11, ' ') + " |\n"},
    };
    // Each line is a four-digit hex offset, then 16 columns of "XX " padded to 48 characters, then
    // the bytes as text padded to 16, with anything outside 0x20 to 0x7E shown as '.'. For
    // example, "AB\n" gives 9 hex characters plus 39 spaces, then "AB." plus 13 spaces. A 17th
    // byte starts a second line at offset 0010, and empty input prints only the frame.
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        HexDump(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.bytes.size();
    }
}

TEST(XStringText, SleepOneMillisecondReturnsZero) {
    EXPECT_EQ(SleepOneMillisecond(), 0);
}
