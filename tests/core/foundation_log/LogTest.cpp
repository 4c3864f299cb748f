/*
 * Tests CLog, a text log with a bounded length and a change counter. Each entry is formatted and
 * every line feed becomes CR LF; timed entries get an HH:MM:SS - prefix on their first line only.
 * When the text would pass CLog::kMaxLength, whole lines drop from the front. The fixture points
 * its log at FixedNow, which returns g_now, so a test sets the stamp by assigning g_now before an
 * entry. Logs made inside a test must install that source themselves.
 */
#include "foundation/Log.h"

#include "support/TextCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace {
CXTime g_now;
CXTime FixedNow() {
    return g_now;
}

// Only hour, minute and second are set, the only fields the stamp shows.
CXTime At(int hour, int minute, int second) {
    CXTime t;
    t.SetHour(hour);
    t.SetMinute(minute);
    t.SetSecond(second);
    return t;
}

std::string Text(CLog& log) {
    CString text;
    log.GetText(text);
    return text.str();
}

// A line of exactly `bytes` characters in the log, its CR LF included.
std::string Line(char fill, int bytes) {
    // bytes - 2 fill characters and a line feed, which the log turns into CR LF: Line('x', 64) is
    // 62 x's and a line feed, and takes 64 bytes in the log.
    return std::string((size_t)bytes - 2, fill) + "\n";
}

class CLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset for every test, since an earlier test may have moved g_now.
        g_now = At(9, 5, 3);
        log.SetTimeSourceForTest(FixedNow);
    }
    CLog log;
};
} // namespace

TEST_F(CLogTest, AnEntryIsStampedAndEndsInCrLf) {
    log.AddTimed("NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE\n");
    EXPECT_SAME_TEXT(Text(log), "09:05:03 - NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE\r\n");
    EXPECT_EQ(log.GetChangeCount(), 1u);

    g_now = At(23, 59, 0);
    // The argument text is printed as it is, so the %s and %n inside it are not expanded.
    log.AddTimed("desk %s on port %ld\n", "Main %s%n", 8811L); // desk text as an argument stays text
    EXPECT_SAME_TEXT(Text(log), "09:05:03 - NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE\r\n"
                                "23:59:00 - desk Main %s%n on port 8811\r\n");
    EXPECT_EQ(log.GetChangeCount(), 2u);
}

TEST_F(CLogTest, OnlyTheFirstLineIsStampedAndEveryLineFeedBecomesCrLf) {
    struct Case {
        const char* message;
        bool timed;
        const char* text;
    } cases[] = {
        {"first\nsecond\n", true, "09:05:03 - first\r\nsecond\r\n"},
        {"already\r\n", true, "09:05:03 - already\r\r\n"},
        {"no line end", true, "09:05:03 - no line end"},
        {"plain\n\n", false, "plain\r\n\r\n"},
        {"", false, ""},
    };
    // Each case gets its own log, so its text holds only that entry and its counter starts at
    // zero.
    for (const Case& c : cases) {
        CLog fresh;
        fresh.SetTimeSourceForTest(FixedNow);
        if (c.timed) {
            fresh.AddTimed("%s", c.message);
        } else {
            fresh.Add("%s", c.message);
        }
        EXPECT_SAME_TEXT(Text(fresh), c.text) << c.message;
        // Even an empty entry counts as one change.
        EXPECT_EQ(fresh.GetChangeCount(), 1u) << c.message;
    }
}

TEST_F(CLogTest, TheDefaultStampIsTheCurrentLocalTime) {
    CLog real;
    real.AddTimed("x\n");
    std::string text = Text(real);
    // Eight characters of HH:MM:SS plus the six of " - x\r\n"; the digit indexes skip the colons
    // at 2 and 5.
    ASSERT_EQ(text.size(), 14u) << text;
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
        EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
    }
    EXPECT_EQ(text.substr(8), " - x\r\n");
}

TEST_F(CLogTest, TheOldestLinesAreDroppedWholeUntilTheTextFits) {
    // 256 lines of 64 characters fill the log exactly.
    for (int i = 0; i < 256; ++i) {
        log.Add("%s", Line((char)('A' + i % 26), 64).c_str());
    }
    EXPECT_EQ(Text(log).size(), 16384u);
    EXPECT_EQ(Text(log)[0], 'A');

    // 256 × 64 + 64 = 16448 is 64 over the limit, so exactly line A goes and line B now starts the
    // text.
    log.Add("%s", Line('x', 64).c_str()); // one over: the first line goes
    std::string text = Text(log);
    EXPECT_EQ(text.size(), 16384u);
    EXPECT_EQ(text.substr(0, 2), "BB");

    // 16384 + 65 = 16449 is 65 over. Dropping one 64-byte line still leaves 1 over, so lines B and
    // C both go: 16449 − 128 = 16321.
    log.Add("%s", Line('y', 65).c_str()); // 65 over: two lines go, not one and a piece
    text = Text(log);
    EXPECT_EQ(text.size(), 16384u - 63u);
    EXPECT_EQ(text.substr(0, 2), "DD");
    EXPECT_EQ(text.substr(text.size() - 4), "yy\r\n");
    // One change for each Add: 256 + 2.
    EXPECT_EQ(log.GetChangeCount(), 258u);
}

TEST_F(CLogTest, AnEntryThatCannotFitTakesEverythingWithIt) {
    struct Case {
        const char* name;
        std::string entry;
    } cases[] = {
        {"one oversize line", Line('z', CLog::kMaxLength + 1)},
        {"no line feed at all", std::string((size_t)CLog::kMaxLength + 1, 'z')},
    };
    for (const Case& c : cases) {
        CLog full;
        full.SetTimeSourceForTest(FixedNow);
        full.AddTimed("older\n");
        full.AddTimed("%s", c.entry.c_str());
        // The new entry alone is longer than the limit, so dropping every older line cannot make
        // room, and the whole text goes, the new entry with it.
        EXPECT_SAME_TEXT(Text(full), "") << c.name;
        // Both entries count as changes, even though the second left nothing behind.
        EXPECT_EQ(full.GetChangeCount(), 2u) << c.name;
    }

    // A text without line feeds that only just fits stays whole.
    log.Add("%s", std::string((size_t)CLog::kMaxLength, 'w').c_str());
    EXPECT_EQ(Text(log).size(), (size_t)CLog::kMaxLength);
}

TEST_F(CLogTest, ClearEmptiesTheTextAndMovesTheCounter) {
    log.Clear();
    // Clear counts as a change even on an empty log.
    EXPECT_EQ(log.GetChangeCount(), 1u);
    log.AddTimed("one\n");
    log.Clear();
    EXPECT_SAME_TEXT(Text(log), "");
    EXPECT_EQ(log.GetChangeCount(), 3u);
}
