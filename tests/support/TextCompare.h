// Equality of texts that can be long (a log of 16 KB, a file, a desk's record). A failure says where the texts
// part: the first line that differs, its number, both lines (a stretch around the first character that differs,
// control characters escaped) and the lengths, in a few lines, never the whole texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace testsupport {

namespace textcompare {
// The lines of a text are split at '\n', which stays out of them; a '\r' before it stays in, escaped when shown.
// A text of n line feeds has n + 1 lines, the last one empty when the text ends in a line feed.
struct Line {
    size_t number = 0; // from 1
    size_t begin = 0;
    size_t end = 0; // of the line, before its '\n'
};

inline Line LineAt(const std::string& text, size_t offset) {
    Line line;
    line.number = 1 + (size_t)std::count(text.begin(), text.begin() + (std::ptrdiff_t)offset, '\n');
    const size_t before = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    line.begin = before == std::string::npos ? 0 : before + 1;
    line.end = std::min(text.find('\n', offset), text.size());
    return line;
}

// Characters [from, to) of a line, escaped, with "..." where the line goes on beyond them.
inline std::string Shown(const std::string& text, const Line& line, size_t from, size_t to) {
    std::string shown = from > line.begin ? "...\"" : "\"";
    for (size_t i = from; i < to; ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '"' || c == '\\') {
            shown += '\\';
            shown += (char)c;
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown += (char)c;
        }
    }
    return shown + (to < line.end ? "\"..." : "\"");
}
} // namespace textcompare

// For EXPECT_PRED_FORMAT2, through EXPECT_SAME_TEXT and ASSERT_SAME_TEXT below.
inline ::testing::AssertionResult SameText(const char* actualExpression, const char* expectedExpression,
                                           const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    using namespace textcompare;
    size_t differ = 0;
    while (differ < actual.size() && differ < expected.size() && actual[differ] == expected[differ]) {
        ++differ;
    }
    // The texts agree up to differ, so the line that holds it starts at the same place in both.
    const Line a = LineAt(actual, differ), e = LineAt(expected, differ);
    const size_t column = differ - a.begin;
    // Both lines from the same column, with some of what comes before the difference and more of what follows.
    const size_t from = a.begin + (column > 40 ? column - 40 : 0), to = from + 100;
    const std::string labels[] = {actualExpression, expectedExpression};
    const size_t labelWidth = std::max(labels[0].size(), labels[1].size());
    std::ostringstream message;
    message << labels[0] << " and " << labels[1] << " differ first at line " << a.number << ", character " << column + 1
            << " (texts of " << actual.size() << " and " << expected.size() << " bytes):";
    for (int i = 0; i < 2; ++i) {
        const std::string& text = i == 0 ? actual : expected;
        const Line& line = i == 0 ? a : e;
        message << "\n  " << labels[i] << ":" << std::string(labelWidth - labels[i].size() + 1, ' ')
                << "line of length " << line.end - line.begin << " " << Shown(text, line, from, std::min(line.end, to));
        if (differ == text.size()) {
            message << ", where the text ends";
        }
    }
    return ::testing::AssertionFailure() << message.str();
}

} // namespace testsupport

#define EXPECT_SAME_TEXT(actual, expected) EXPECT_PRED_FORMAT2(::testsupport::SameText, actual, expected)
#define ASSERT_SAME_TEXT(actual, expected) ASSERT_PRED_FORMAT2(::testsupport::SameText, actual, expected)
