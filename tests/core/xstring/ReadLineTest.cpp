/*
 * Checks CXByteBuffer::ReadLine. It reads from the buffer's position to the next line feed into a
 * CXString and drops carriage returns at either end of the line. It keeps no text after a zero
 * byte, and once the position is at or past the end it returns false and leaves the string
 * untouched.
 */
#include "foundation/XByteBuffer.h"
#include "foundation/XString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadAll(CXByteBuffer& b) {
    std::vector<std::string> lines;
    // Starts as "stale" so that a call returning true without writing the line would show. The
    // 100-line cap ends a loop that never reaches the end.
    CXString line("stale");
    while (lines.size() < 100 && b.ReadLine(line)) {
        lines.emplace_back(line.GetString(), static_cast<size_t>(line.GetLength()));
    }
    return lines;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(ByteBufferReadLine, SplitsAtLineFeedsAndTrimsLineEnds) {
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\n", {"a\rb"}},
        {"\r", {""}},
        {"x\r", {"x"}},
        {std::string("a\0b\nc", 5), {"a", "c"}},
        {std::string("\0\n", 2), {""}},
        {"\r\n\r\n", {"", ""}},
        {"\n\r\nx", {"", "", "x"}},
        {"\r\rx\r\r\n", {"x"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        CXByteBuffer b;
        ASSERT_TRUE(b.Set(c.bytes.data(), static_cast<DWORD>(c.bytes.size())));
        EXPECT_EQ(ReadAll(b), c.lines) << testing::PrintToString(c.bytes);
        // Every case leaves the position at the end, including one whose last line has no line
        // feed.
        EXPECT_EQ(b.GetPosition(), b.GetSize());
    }
}

TEST(ByteBufferReadLine, FalseAtOrPastTheEndLeavesTheStringAlone) {
    CXByteBuffer b;
    ASSERT_TRUE(b.Set("ab\n", 3));
    CXString line("kept");
    b.SetPosition(3);
    EXPECT_FALSE(b.ReadLine(line));
    b.SetPosition(0xFFFFFFFFu);
    EXPECT_FALSE(b.ReadLine(line));
    EXPECT_STREQ(line.GetString(), "kept");
    b.SetPosition(1);
    EXPECT_TRUE(b.ReadLine(line));
    EXPECT_STREQ(line.GetString(), "b");
}

TEST(ByteBufferReadLine, ReadsAttachedMemoryThatIsTheTargetStringsOwnText) {
    CXString target("first\nsecond");
    CXByteBuffer b;
    b.Attach(const_cast<char*>(target.GetString()), static_cast<DWORD>(target.GetLength()));
    b.SetPosition(2);
    // From position 2 the line is "rst", read out of the text that target is about to replace.
    EXPECT_TRUE(b.ReadLine(target));
    b.Detach(); // the attached block went with target's old text
    EXPECT_STREQ(target.GetString(), "rst");
}
