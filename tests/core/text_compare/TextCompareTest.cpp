// What a failing comparison of long texts says: the first line that differs, where, and the lengths, in a few
// short lines whatever the texts' size.
#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// One comparison and the exact message SameText must give; an empty message means the texts must
// compare equal.
struct Case {
    const char* name;
    std::string actual, expected;
    const char* message; // "" when the texts are equal
};

// Gives length copies of 'x' with mark at index at; an at of length or more leaves the line all
// 'x', as in the cut-short case.
std::string LongLine(size_t length, size_t at, char mark) {
    std::string line(length, 'x');
    if (at < length) {
        line[at] = mark;
    }
    return line;
}

// Positions count from 1, and a shown line keeps its \r but not its \n. In the middle-line case
// the texts are 5 + 5 + 7 = 17 and 18 bytes, and "two\r" first differs at its character 4. In the
// long-line case the mark at index 10000 is character 10001, and each text is 6 + 16384 = 16390
// bytes.
const Case kCases[] = {
    {"equal", "one\r\ntwo\r\n", "one\r\ntwo\r\n", ""},
    {"a middle line", "one\r\ntwo\r\nthree\r\n", "one\r\ntwo!\r\nthree\r\n",
     "a and e differ first at line 2, character 4 (texts of 17 and 18 bytes):\n"
     "  a: line of length 4 \"two\\r\"\n"
     "  e: line of length 5 \"two!\\r\""},
    {"a text that ends early", "a\nb\n", "a\nb\nc\n",
     "a and e differ first at line 3, character 1 (texts of 4 and 6 bytes):\n"
     "  a: line of length 0 \"\", where the text ends\n"
     "  e: line of length 1 \"c\""},
    {"the line end", "end\r\nnext", "end\nnext",
     "a and e differ first at line 1, character 4 (texts of 9 and 8 bytes):\n"
     "  a: line of length 4 \"end\\r\"\n"
     "  e: line of length 3 \"end\""},
    {"bytes that do not print", "tab\there \"q\" \x01\xE9", "tab\there \"q\" \x01\xEA",
     "a and e differ first at line 1, character 15 (texts of 15 and 15 bytes):\n"
     "  a: line of length 15 \"tab\\there \\\"q\\\" \\x01\\xE9\"\n"
     "  e: line of length 15 \"tab\\there \\\"q\\\" \\x01\\xEA\""},
    // A log of one 16 KB line: 40 characters before the difference and 59 after, from the same column in both.
    {"one long line", "first\n" + LongLine(16384, 10000, 'y'), "first\n" + LongLine(16384, 10000, 'z'),
     "a and e differ first at line 2, character 10001 (texts of 16390 and 16390 bytes):\n"
     "  a: line of length 16384 ...\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxyxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxx\"...\n"
     "  e: line of length 16384 ...\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxzxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxx\"..."},
    {"a long line cut short", "head\n" + LongLine(300, 300, 'x'), "head\n" + LongLine(45, 45, 'x'),
     "a and e differ first at line 2, character 46 (texts of 305 and 50 bytes):\n"
     "  a: line of length 300 ...\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxx\"...\n"
     "  e: line of length 45 ...\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\", where the text ends"},
};

TEST(TextCompare, AFailureNamesTheFirstLineThatDiffersAndTheLengths) {
    for (const Case& c : kCases) {
        // SameText returns a gtest AssertionResult, so one call gives both the verdict and the
        // message checked below.
        const ::testing::AssertionResult result = testsupport::SameText("a", "e", c.actual, c.expected);
        EXPECT_EQ(std::string(result.message()), c.message) << c.name;
        // A comparison must pass exactly when the expected message is empty.
        EXPECT_EQ(bool(result), *c.message == '\0') << c.name;
    }
}
} // namespace
