#include "watch/WatchTable.h"

#include "WatchTestTables.h"

#include <gtest/gtest.h>

using namespace watchtest;

namespace {
BOOL Accept(CWatchTable& table, const std::vector<BYTE>& bytes) {
    return table.Accept(bytes.data(), (DWORD)bytes.size());
}

void Apply(CWatchTable& table, const std::vector<BYTE>& list, BYTE flag) {
    table.ApplyFlagList(list.data(), (DWORD)list.size(), flag);
}

std::vector<DWORD> Walk(const CWatchTable& table) {
    std::vector<DWORD> numbers;
    DWORD start = table.First(), r = start;
    for (int i = 0; r != 0 && i < 100; ++i) {
        numbers.push_back(table.GetNumber(r));
        r = table.Next(r);
        if (r == start) {
            break;
        }
    }
    return numbers;
}
} // namespace

TEST(WatchTable, AcceptanceFollowsTheTableTests) {
    // Payload of 12 + 9 bytes: one record ending on the last payload byte, its name at the appended zero.
    auto base = [] {
        std::vector<BYTE> t;
        PutU32(t, 0, 1);
        PutU32(t, 4, 9);
        PutU32(t, 8, 12);
        PutU32(t, 12, 5);
        PutU32(t, 16, 21); // name offset = payload length: the appended zero byte
        t.push_back(0);    // flags
        return t;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool accepted;
    };
    std::vector<Case> cases;
    cases.push_back({"name at the appended zero byte", base(), true});
    {
        auto t = base();
        PutU32(t, 16, 22); // one past the stored length
        cases.push_back({"name offset beyond the stored length", t, false});
    }
    {
        auto t = base();
        t.pop_back(); // the record now ends on the appended zero byte
        PutU32(t, 16, 19);
        cases.push_back({"record ending one byte after the payload", t, true});
    }
    {
        auto t = base();
        t.resize(19); // the record would end two bytes after the payload
        cases.push_back({"record ending two bytes after the payload", t, false});
    }
    {
        auto t = base();
        PutU32(t, 4, 8);
        cases.push_back({"record size 8", t, false});
    }
    cases.push_back({"eleven bytes", std::vector<BYTE>(11, 0), false});
    {
        std::vector<BYTE> t;
        PutU32(t, 0, 0);
        PutU32(t, 4, 9);
        PutU32(t, 8, 12);
        cases.push_back({"count 0", t, true});
    }
    {
        // 0x1C71C71D * 9 + 12 wraps to 17 in 32 bits: would fit if cut.
        auto t = base();
        PutU32(t, 0, 0x1C71C71D);
        PutU32(t, 8, 12);
        cases.push_back({"count * size + first beyond 32 bits", t, false});
    }
    {
        auto t = base();
        PutU32(t, 8, 0xFFFFFFF8);
        PutU32(t, 0, 1);
        cases.push_back({"first near the top of 32 bits", t, false});
    }
    for (const Case& c : cases) {
        CWatchTable table;
        ASSERT_TRUE(Accept(table, MakeTable({{1, "x"}})));
        EXPECT_EQ(Accept(table, c.bytes), c.accepted ? TRUE : FALSE) << c.name;
        if (c.accepted) {
            EXPECT_EQ(table.GetStoredLength(), c.bytes.size() + 1) << c.name;
        } else {
            EXPECT_EQ(table.GetStoredLength(), 0u) << c.name;
            EXPECT_EQ(table.First(), 0u) << c.name;
            EXPECT_EQ(table.Find(1), 0u) << c.name;
        }
    }
}

TEST(WatchTable, RecordsEndingOnTheAppendedByteReadItAsZero) {
    std::vector<BYTE> t;
    PutU32(t, 0, 1);
    PutU32(t, 4, 9);
    PutU32(t, 8, 12);
    PutU32(t, 12, 5);
    PutU32(t, 16, 20); // the appended byte, which is also the flags byte
    CWatchTable table;
    ASSERT_TRUE(Accept(table, t));
    DWORD r = table.First();
    EXPECT_EQ(table.GetNumber(r), 5u);
    EXPECT_EQ(table.GetFlags(r), 0);
    ASSERT_NE(table.GetName(r), nullptr);
    EXPECT_STREQ(table.GetName(r), "");
    // Setting a flag overwrites the name's only terminator: the name is no longer readable, never read past.
    table.SetFlags(r, CWatchTable::FLAG_HIGHLIGHT);
    EXPECT_EQ(table.GetFlags(r), CWatchTable::FLAG_HIGHLIGHT);
    EXPECT_EQ(table.GetName(r), nullptr);
}

TEST(WatchTable, WalksWrapAndFindTakesTheFirstOfTwins) {
    CWatchTable table;
    ASSERT_TRUE(Accept(table, MakeTable({{10, "a"}, {20, "b"}, {10, "c"}, {30, "d"}}, 12)));
    EXPECT_EQ(Walk(table), (std::vector<DWORD>{10, 20, 10, 30}));
    DWORD first = table.First();
    EXPECT_EQ(first, 12u);
    EXPECT_EQ(table.Prev(first), 12u + 3 * 12);
    EXPECT_EQ(table.Next(12u + 3 * 12), first);
    EXPECT_EQ(table.Find(10), first);
    EXPECT_STREQ(table.GetName(table.Find(10)), "a");
    EXPECT_EQ(table.Find(30), 12u + 3 * 12);
    EXPECT_EQ(table.Find(99), 0u);

    // Offset 0 and offsets outside the records are no record.
    for (DWORD r : {0u, 11u, 12u + 4 * 12}) {
        EXPECT_EQ(table.GetNumber(r), 0u) << r;
        EXPECT_EQ(table.GetName(r), nullptr) << r;
        EXPECT_EQ(table.GetFlags(r), 0) << r;
    }
    EXPECT_EQ(table.Next(0), 0u);
    EXPECT_EQ(table.Prev(0), 0u);

    CWatchTable one;
    ASSERT_TRUE(Accept(one, MakeTable({{7, "only"}})));
    EXPECT_EQ(one.Next(one.First()), one.First());
    EXPECT_EQ(one.Prev(one.First()), one.First());

    CWatchTable none;
    ASSERT_TRUE(Accept(none, MakeTable({})));
    EXPECT_EQ(none.First(), 0u);
    EXPECT_EQ(none.Find(0), 0u);
}

TEST(WatchTable, FlagListsClearEverywhereThenSetTheListedItems) {
    const BYTE HL = CWatchTable::FLAG_HIGHLIGHT, RD = CWatchTable::FLAG_REMDIM;
    auto flagsOf = [](const CWatchTable& t) {
        std::vector<int> flags;
        DWORD start = t.First(), r = start;
        do {
            flags.push_back(t.GetFlags(r));
            r = t.Next(r);
        } while (r != start);
        return flags;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> list;
        std::vector<int> flags;
    };
    std::vector<BYTE> shortByOne = MakeFlagList({2, 3});
    shortByOne.pop_back();
    std::vector<BYTE> trailing = MakeFlagList({3});
    trailing.insert(trailing.end(), {1, 0, 0, 0});
    const std::vector<Case> cases = {
        {"two items", MakeFlagList({2, 3}), {RD | 0x80, RD | HL, RD | HL, RD}},
        {"twins: only the first", MakeFlagList({1}), {RD | HL | 0x80, RD, RD, RD}},
        {"n 0 clears", MakeFlagList({}), {RD | 0x80, RD, RD, RD}},
        {"one byte short clears and sets nothing", shortByOne, {RD | 0x80, RD, RD, RD}},
        {"under four bytes", {1, 0}, {RD | 0x80, RD, RD, RD}},
        {"unknown numbers", MakeFlagList({99, 0}), {RD | 0x80, RD, RD, RD}},
        {"bytes after the numbers are ignored", trailing, {RD | 0x80, RD, RD | HL, RD}},
    };
    for (const Case& c : cases) {
        CWatchTable table;
        // Every record starts highlighted and dimmed; the first also has a bit the monitor never touches.
        ASSERT_TRUE(Accept(
            table, MakeTable({{1, "a", RD | HL | 0x80}, {2, "b", RD | HL}, {3, "c", RD | HL}, {1, "twin", RD | HL}})));
        Apply(table, c.list, HL);
        EXPECT_EQ(flagsOf(table), c.flags) << c.name;
    }

    CWatchTable empty;
    auto list = MakeFlagList({1});
    Apply(empty, list, HL); // before any table: nothing to do
    EXPECT_EQ(empty.First(), 0u);
}

TEST(WatchTable, RecordsMovedByAFlagWriteAreCheckedWhenRead) {
    // Record 0 starts at offset 2, over the table's own header: its flags byte is byte 2 of `first`, so the Rem
    // Dim bit moves every record to 2 + 65536. The name offset that record 0 reads there was never tested.
    const DWORD moved = 2 + 65536;
    std::vector<BYTE> t(140000, 0);
    PutU32(t, 0, 1);
    PutU32(t, 4, 9);
    PutU32(t, 8, 2); // record 0: number from bytes 2..5, name offset from bytes 6..9 = 0x00020000
    PutU32(t, moved, 4242);
    PutU32(t, moved + 4, 0xFFFFFF00);
    CWatchTable table;
    ASSERT_TRUE(Accept(table, t));
    const DWORD number = table.GetNumber(2);
    EXPECT_EQ(number, 0x00090000u);
    EXPECT_EQ(table.Find(number), 2u);

    auto list = MakeFlagList({number});
    Apply(table, list, CWatchTable::FLAG_REMDIM);
    EXPECT_EQ(table.First(), moved);
    EXPECT_EQ(table.Find(number), 0u);
    EXPECT_EQ(table.Find(4242), moved);
    EXPECT_EQ(table.GetName(moved), nullptr);

    // Later lists work on the moved table: the record at 2 is no longer walked, so the table stays moved.
    auto again = MakeFlagList({4242});
    Apply(table, again, CWatchTable::FLAG_REMDIM);
    EXPECT_EQ(table.GetFlags(moved), CWatchTable::FLAG_REMDIM);
}
