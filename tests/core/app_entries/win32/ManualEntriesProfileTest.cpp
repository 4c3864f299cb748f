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
// Desk reduces a loaded or expected desk to the four fields a profile entry holds. It compares
// field by field, so vectors of desks can be matched with std::mismatch and EXPECT_EQ.
struct Desk {
    std::string name, address;
    WORD port;
    DWORD passworded;
    bool operator==(const Desk& o) const {
        return name == o.name && address == o.address && port == o.port && passworded == o.passworded;
    }
};

// Failure output cuts names longer than 40 characters to their first 40 plus "...", so a
// 20000-character name does not flood the message.
std::ostream& operator<<(std::ostream& out, const Desk& d) {
    return out << "{" << (d.name.size() > 40 ? d.name.substr(0, 40) + "..." : d.name) << ", " << d.address << ", "
               << d.port << ", " << d.passworded << "}";
}

// Walks the listener's list from GetFirstDesk through GetNextDesk until null, so the vector keeps
// the listener's order.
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

// Four CRLF-ended "i_Field=value" lines in the key order Name, Address, Port, Passworded. For
// example, i = 2 starts with "2_Name=desk 2".
std::string EntryText(UINT i, const Desk& d) {
    const std::string n = std::to_string(i);
    return n + "_Name=" + d.name + "\r\n" + n + "_Address=" + d.address + "\r\n" + n +
           "_Port=" + std::to_string(d.port) + "\r\n" + n + "_Passworded=" + std::to_string(d.passworded) + "\r\n";
}

// Entries 0 to n-1 as the program writes them, skipping those in holes.
std::string Entries(UINT n, std::vector<UINT> holes = {}) {
    std::string text;
    for (UINT i = 0; i < n; ++i) {
        // A hole writes none of its four keys, so that number is absent from the section
        // altogether.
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
        // A hole keeps its index as an all-empty desk, so later desks stay at their own numbers.
        bool hole = std::find(holes.begin(), holes.end(), i) != holes.end();
        desks.push_back(hole ? Desk{"", "", 0, 0} : Numbered(i));
    }
    // The empty desks go after all n, as for a Count that runs past the last entry written.
    desks.resize(desks.size() + empty, Desk{"", "", 0, 0});
    return desks;
}

// Thousands of desks: the count, then the first that differs.
void ExpectDesks(const std::vector<Desk>& loaded, const std::vector<Desk>& expected) {
    // The size is checked with EXPECT rather than ASSERT, so a size mismatch still goes on to
    // report the first differing desk.
    EXPECT_EQ(loaded.size(), expected.size());
    auto differ = std::mismatch(loaded.begin(), loaded.end(), expected.begin(), expected.end());
    // The four-iterator mismatch stops at the end of the shorter range. If one vector is a prefix
    // of the other, only the size failure is reported, because neither end iterator may be
    // dereferenced.
    if (differ.first != loaded.end() && differ.second != expected.end()) {
        ADD_FAILURE() << "desk " << (differ.first - loaded.begin()) << " is " << *differ.first << ", expected "
                      << *differ.second;
    }
}

// The application object on a profile file of its own; each case gets a new file, filled as a hand-edited one
// would be, between sections that must not count.
class ManualEntriesProfile : public ::testing::Test {
protected:
    // Replaced on each WriteSection and StartAgain, so every read or write goes to a path it has
    // not used before.
    std::unique_ptr<testsupport::CTempFile> file;
    CWinApp app{"TavloEntriesTest"};
    // Handed to LoadManualEntries and SaveManualEntries. The fixture never configures it; it only
    // redirects app's profile path.
    CAppProfileStore profile;

    void SetUp() override { WriteSection(""); }
    void WriteSection(const std::string& body) {
        // A new temp file per case keeps a case from being answered by values the profile calls
        // kept for the previous path.
        file = std::make_unique<testsupport::CTempFile>("tve");
        ASSERT_FALSE(file->Path().empty());
        app.SetProfilePath(file->Path().c_str());
        // Binary mode, so the CRLF line ends reach the file exactly as written.
        FILE* f = fopen(file->Path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Other holds its own Count and After holds a 0_Name. A reader that strayed outside Manual
        // Entries would pick up a Count of 7 or a desk named x.
        const std::string text = "[Other]\r\nCount=7\r\n[Manual Entries]\r\n" + body + "[After]\r\n0_Name=x\r\n";
        ASSERT_EQ(fwrite(text.data(), 1, text.size(), f), text.size());
        fclose(f);
    }
    // The next start: the file as a save left it. The profile calls may answer from what they last wrote, kept in
    // memory; a copy under a new name is read from the file, as a new process reads it.
    void StartAgain() {
        auto copy = std::make_unique<testsupport::CTempFile>("tve");
        // FALSE lets CopyFileA overwrite the temp file already created at the copy's path.
        ASSERT_TRUE(::CopyFileA(file->Path().c_str(), copy->Path().c_str(), FALSE));
        file = std::move(copy);
        app.SetProfilePath(file->Path().c_str());
    }
    std::vector<Desk> Load() {
        // A fresh listener on each load, so desks from an earlier load never add to the result.
        CRemoteListenerCore listener;
        LoadManualEntries(profile, listener);
        return Desks(listener);
    }
    std::string Read(const std::string& key, const char* section = MANUAL_ENTRIES_SECTION) {
        // "<missing>" as the default tells an absent key apart from one that was saved empty.
        return app.GetProfileString(section, key.c_str(), "<missing>").GetString();
    }
    std::string Names() {
        std::string names;
        for (const CString& name : app.GetProfileEntryNames(MANUAL_ENTRIES_SECTION)) {
            // Names are joined by single spaces in the order the profile call returns them.
            names += (names.empty() ? "" : " ") + name.str();
        }
        return names;
    }
};

// Each case rewrites the section and loads it. Together they expect the following: no Count or a
// Count of 0 loads nothing. A Count of 3 over two entries adds a third, empty desk. Counts of -1
// and 2^31-1 load only the entries present, in numeric order. A key counts only as a plain decimal
// number, an underscore and a field name; " 7_NAME = c" loads, while 05, +6, -2, 4294967296 and
// Nickname do not.
TEST_F(ManualEntriesProfile, LoadsEveryEntryBelowCountThatTheFileCanAccountFor) {
    // 20000 characters, so the name must come back whole rather than cut at some buffer length.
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
        // Labels any failure with the case description, because every case runs in one test.
        SCOPED_TRACE(c.what);
        WriteSection(c.section);
        ExpectDesks(Load(), c.loaded);
    }
}

// Whatever the old section held, saving one desk must leave exactly its four keys and Count.
// Other's Count and After's 0_Name must survive untouched.
TEST_F(ManualEntriesProfile, ASaveReplacesItsSectionAndNoOther) {
    struct Case {
        const char* what;
        std::string section;
    } cases[] = {
        {"Count 3 with two entries", "Count=3\r\n" + Entries(2)},
        {"Count -1 with hand-written lines", "Count=-1\r\n; note\r\nnote=1\r\n" + Entries(4, {2})},
        {"Count 2^31-1 with nothing", "Count=2147483647\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSection(c.section);
        CRemoteListenerCore listener;
        // The same port is passed for both port arguments, as everywhere in these tests.
        listener.AddDesk("kept", "10.1.1.1", 8811, 8811, 0);
        SaveManualEntries(profile, listener);
        // Reads back through a copy, so Names and Load see what the file holds, not values kept
        // from the save.
        StartAgain();
        // Entry keys come before Count. The comment line, the note key and the stale entries must
        // all be gone.
        EXPECT_EQ(Names(), "0_Name 0_Address 0_Port 0_Passworded Count");
        ExpectDesks(Load(), {{"kept", "10.1.1.1", 8811, 0}});
        EXPECT_EQ(Read("Count", "Other"), "7");
        EXPECT_EQ(Read("0_Name", "After"), "x");
    }
}

// A save and a key-by-key write of the same twelve desks must give identical values for Count and
// all 48 entry keys, and identical loaded desks.
TEST_F(ManualEntriesProfile, ASavedSectionReadsBackAsTheKeyByKeyWritesDid) {
    const std::string longText(20000, 'x');
    // The texts probe what a profile line can hold: quotes, outer spaces, '=', section and comment
    // marks, a non-ASCII byte, control characters and 20000-character values.
    const std::vector<Desk> desks = {
        {"\"quoted\"", "'single'", 1, 0},
        {"  spaced  ", " 10.0.0.1 ", 2, 1},
        {"\" spaced inside \"", "\"half", 3, 5},
        {"", "", 0, 0},
        {" ", "\"\"", 4, 0xFFFFFFFF},
        {"a=b=c", "host=", 65535, 2},
        {"12", "0x10", 5, 0},
        {"-5", " 077", 6, 0},
        {"[Manual Entries]", ";comment", 7, 0},
        {"#hash", "caf\xe9", 8, 0},
        {"line\r\nbreak\t", "Count=9\x7f", 9, 0},
        {longText, longText, 10, 0},
    };
    const char* const fields[] = {"Name", "Address", "Port", "Passworded"};
    // Every key the section should hold, as the next start reads it, and the desks it loads.
    auto readBack = [&](std::vector<std::string>& values, std::vector<Desk>& loaded) {
        StartAgain();
        values = {Read("Count")};
        for (size_t i = 0; i < desks.size(); ++i) {
            for (const char* field : fields) {
                values.push_back(Read(std::to_string(i) + "_" + field));
            }
        }
        loaded = Load();
    };

    CRemoteListenerCore listener;
    for (const Desk& d : desks) {
        listener.AddDesk(d.name.c_str(), d.address.c_str(), d.port, d.port, (BOOL)d.passworded);
    }
    SaveManualEntries(profile, listener);
    std::vector<std::string> saved, written;
    std::vector<Desk> savedDesks, writtenDesks;
    readBack(saved, savedDesks);

    // The same desks written one key at a time, the texts made safe as a save makes them.
    WriteSection("");
    for (size_t i = 0; i < desks.size(); ++i) {
        const std::string n = std::to_string(i) + "_";
        // Each text goes through ProfileSafeText, as the save is expected to do, so both paths
        // write the same bytes.
        app.WriteProfileString(MANUAL_ENTRIES_SECTION, (n + "Name").c_str(), ProfileSafeText(desks[i].name.c_str()));
        app.WriteProfileString(MANUAL_ENTRIES_SECTION, (n + "Address").c_str(),
                               ProfileSafeText(desks[i].address.c_str()));
        app.WriteProfileInt(MANUAL_ENTRIES_SECTION, (n + "Port").c_str(), desks[i].port);
        app.WriteProfileInt(MANUAL_ENTRIES_SECTION, (n + "Passworded").c_str(), (int)desks[i].passworded);
    }
    // Count is written last, matching the key order a save leaves.
    app.WriteProfileInt(MANUAL_ENTRIES_SECTION, "Count", (int)desks.size());
    readBack(written, writtenDesks);

    ASSERT_EQ(saved.size(), written.size());
    for (size_t k = 0; k < saved.size(); ++k) {
        // Maps an index back to its key. For example, k = 6 gives (6 - 1) / 4 = 1 and (6 - 1) % 4
        // = 1, which is 1_Address.
        const std::string key = k == 0 ? "Count" : std::to_string((k - 1) / 4) + "_" + fields[(k - 1) % 4];
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch prints only the first 40
        // characters of each 20000-character value.
        EXPECT_TRUE(saved[k] == written[k])
            << key << ": \"" << saved[k].substr(0, 40) << "\" against \"" << written[k].substr(0, 40) << "\"";
    }
    ExpectDesks(savedDesks, writtenDesks);
    ASSERT_EQ(savedDesks.size(), desks.size());
    // Today's reading, which both keep: surrounding quotes and spaces are not part of a value.
    EXPECT_EQ(savedDesks[0].name, "quoted");
    EXPECT_EQ(savedDesks[1].address, "10.0.0.1");
    // Desk 10's CR, LF and tab each read back as '?'.
    EXPECT_EQ(savedDesks[10].name, "line??break?");
}

// 1100 desks go past 1024, and desk 1050 carries a 20000-character name. Both the count and the
// long value must survive a save and the next start.
TEST_F(ManualEntriesProfile, WhatASaveWritesTheNextStartLoads) {
    const std::string longName(20000, 'n');
    CRemoteListenerCore saved;
    std::vector<Desk> desks = NumberedDesks(1100);
    desks[1050].name = longName;
    for (const Desk& d : desks) {
        saved.AddDesk(d.name.c_str(), d.address.c_str(), d.port, d.port, (BOOL)d.passworded);
    }
    SaveManualEntries(profile, saved);
    StartAgain();
    EXPECT_EQ(Read("Count"), "1100");
    ExpectDesks(Load(), desks);
}
} // namespace
