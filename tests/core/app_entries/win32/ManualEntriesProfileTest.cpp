// The manual entries through the program's own profile calls, on a private INI file, as a start and a save
// meet them.
#include "app/ManualEntries.h"
#include "app/win32/AppProfileStore.h"
#include "framework/win32/Afx.h"
#include "protocol/RemoteListenerCore.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {
struct Desk {
    std::string name, address;
    WORD port;
    DWORD passworded;
    bool operator==(const Desk& o) const {
        return name == o.name && address == o.address && port == o.port && passworded == o.passworded;
    }
};

std::ostream& operator<<(std::ostream& out, const Desk& d) {
    return out << "{" << (d.name.size() > 40 ? d.name.substr(0, 40) + "..." : d.name) << ", " << d.address << ", "
               << d.port << ", " << d.passworded << "}";
}

std::vector<Desk> Desks(const CRemoteListenerCore& listener) {
    std::vector<Desk> desks;
    for (CRemoteListenerDesk* d = listener.GetFirstDesk(); d; d = d->GetNextDesk()) {
        desks.push_back({d->m_name.GetString(), d->m_address.GetString(), d->m_port, d->m_passworded});
    }
    return desks;
}

Desk Numbered(UINT i) {
    return {"desk " + std::to_string(i), "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256),
            (WORD)(8000 + i), i % 2};
}

std::string EntryText(UINT i, const Desk& d) {
    const std::string n = std::to_string(i);
    return n + "_Name=" + d.name + "\r\n" + n + "_Address=" + d.address + "\r\n" + n +
           "_Port=" + std::to_string(d.port) + "\r\n" + n + "_Passworded=" + std::to_string(d.passworded) + "\r\n";
}

// Entries 0 to n-1 as the program writes them, skipping those in holes.
std::string Entries(UINT n, std::vector<UINT> holes = {}) {
    std::string text;
    for (UINT i = 0; i < n; ++i) {
        if (std::find(holes.begin(), holes.end(), i) == holes.end()) {
            text += EntryText(i, Numbered(i));
        }
    }
    return text;
}

// The desks of Entries(n, holes) followed by empty more: a missing entry loads as an empty desk.
std::vector<Desk> NumberedDesks(UINT n, std::vector<UINT> holes = {}, UINT empty = 0) {
    std::vector<Desk> desks;
    for (UINT i = 0; i < n; ++i) {
        bool hole = std::find(holes.begin(), holes.end(), i) != holes.end();
        desks.push_back(hole ? Desk{"", "", 0, 0} : Numbered(i));
    }
    desks.resize(desks.size() + empty, Desk{"", "", 0, 0});
    return desks;
}

// Thousands of desks: the count, then the first that differs.
void ExpectDesks(const std::vector<Desk>& loaded, const std::vector<Desk>& expected) {
    EXPECT_EQ(loaded.size(), expected.size());
    auto differ = std::mismatch(loaded.begin(), loaded.end(), expected.begin(), expected.end());
    if (differ.first != loaded.end() && differ.second != expected.end()) {
        ADD_FAILURE() << "desk " << (differ.first - loaded.begin()) << " is " << *differ.first << ", expected "
                      << *differ.second;
    }
}

// The application object on a profile file of its own; each case gets a new file, filled as a hand-edited one
// would be, between sections that must not count.
class ManualEntriesProfile : public ::testing::Test {
protected:
    std::unique_ptr<testsupport::CTempFile> file;
    CWinApp app{"TavloEntriesTest"};
    CAppProfileStore profile;

    void SetUp() override { WriteSection(""); }
    void WriteSection(const std::string& body) {
        file = std::make_unique<testsupport::CTempFile>("tve");
        ASSERT_FALSE(file->Path().empty());
        app.SetProfilePath(file->Path().c_str());
        FILE* f = fopen(file->Path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string text = "[Other]\r\nCount=7\r\n[Manual Entries]\r\n" + body + "[After]\r\n0_Name=x\r\n";
        ASSERT_EQ(fwrite(text.data(), 1, text.size(), f), text.size());
        fclose(f);
    }
    std::vector<Desk> Load() {
        CRemoteListenerCore listener;
        LoadManualEntries(profile, listener);
        return Desks(listener);
    }
    std::string Read(const std::string& key) {
        return app.GetProfileString(MANUAL_ENTRIES_SECTION, key.c_str(), "<missing>").GetString();
    }
};

TEST_F(ManualEntriesProfile, LoadsEveryEntryBelowCountThatTheFileCanAccountFor) {
    const std::string longName(20000, 'n');
    struct Case {
        const char* what;
        std::string section;
        std::vector<Desk> loaded;
    } cases[] = {
        {"no Count", Entries(2), {}},
        {"Count 0 with entries present", "Count=0\r\n" + Entries(2), {}},
        {"Count 3 with two entries", "Count=3\r\n" + Entries(2), NumberedDesks(3, {2})},
        {"Count -1", "Count=-1\r\n" + Entries(4, {2}), {Numbered(0), Numbered(1), Numbered(3)}},
        {"Count 2^31-1", "Count=2147483647\r\n" + Entries(3), NumberedDesks(3)},
        // The entries past 1024 and the empty desk of a missing one.
        {"1100 entries with a hole at 10", "Count=1100\r\n" + Entries(1100, {10}), NumberedDesks(1100, {10})},
        {"one key is enough for an entry to be there", "Count=-1\r\n1_Passworded=3\r\n", {{"", "", 0, 3}}},
        {"keys found by another number or no field",
         "Count=-1\r\n05_Name=a\r\n+6_Name=b\r\n 7_NAME = c\r\n8_Nickname=d\r\n4294967296_Name=e\r\n-2_Name=f\r\n",
         {{"c", "", 0, 0}}},
        {"an entry number past 2^31", "Count=-1\r\n3000000000_Name=far\r\n3000000000_Port=1\r\n", {{"far", "", 1, 0}}},
        {"entries listed out of order",
         "Count=-1\r\n10_Name=ten\r\n2_Name=two\r\n10_Port=1\r\n",
         {{"two", "", 0, 0}, {"ten", "", 1, 0}}},
        {"a very long name",
         "Count=2\r\n" + Entries(1) + EntryText(1, {longName, "10.9.9.9", 1, 0}),
         {Numbered(0), {longName, "10.9.9.9", 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSection(c.section);
        ExpectDesks(Load(), c.loaded);
    }
}

TEST_F(ManualEntriesProfile, ASaveBlanksOnlyTheOldEntriesTheFileCanAccountFor) {
    struct Case {
        const char* what;
        std::string section;
        std::vector<std::string> blanked, untouched; // entry numbers
    } cases[] = {
        {"Count 3 with two entries", "Count=3\r\n" + Entries(2), {"1", "2"}, {"3"}},
        {"Count -1", "Count=-1\r\n" + Entries(4, {2}), {"1", "3"}, {"2", "4", "1023"}},
        {"Count 2^31-1 with nothing", "Count=2147483647\r\n", {}, {"1", "1023"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSection(c.section);
        CRemoteListenerCore listener;
        listener.AddDesk("kept", "10.1.1.1", 8811, 8811, 0);
        SaveManualEntries(profile, listener);
        EXPECT_EQ(Read("Count"), "1");
        EXPECT_EQ(Read("0_Name"), "kept");
        for (const std::string& n : c.blanked) {
            EXPECT_EQ(Read(n + "_Name") + "|" + Read(n + "_Address") + "|" + Read(n + "_Port") + "|" +
                          Read(n + "_Passworded"),
                      "||0|0")
                << "entry " << n;
        }
        for (const std::string& n : c.untouched) {
            EXPECT_EQ(Read(n + "_Name"), "<missing>") << "entry " << n;
        }
    }
}

TEST_F(ManualEntriesProfile, WhatASaveWritesTheNextStartLoads) {
    const std::string longName(20000, 'n');
    CRemoteListenerCore saved;
    std::vector<Desk> desks = NumberedDesks(1100);
    desks[1050].name = longName;
    for (const Desk& d : desks) {
        saved.AddDesk(d.name.c_str(), d.address.c_str(), d.port, d.port, (BOOL)d.passworded);
    }
    SaveManualEntries(profile, saved);
    EXPECT_EQ(Read("Count"), "1100");
    ExpectDesks(Load(), desks);
}
} // namespace
