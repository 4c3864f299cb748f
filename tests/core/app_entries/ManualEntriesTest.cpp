#include "app/ManualEntries.h"
#include "foundation/Log.h"
#include "protocol/RemoteListenerCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
// The profile as a map of "section/key" to text; integers read like the INI functions read them.
class FakeProfile : public IProfileStore {
public:
    std::map<std::string, std::string> values;
    int writes = 0;

    void Set(const std::string& key, const std::string& value) {
        values[std::string(MANUAL_ENTRIES_SECTION) + "/" + key] = value;
    }
    bool Has(const std::string& key) const {
        return values.count(std::string(MANUAL_ENTRIES_SECTION) + "/" + key) != 0;
    }
    std::string Get(const std::string& key) const {
        auto it = values.find(std::string(MANUAL_ENTRIES_SECTION) + "/" + key);
        return it == values.end() ? "<missing>" : it->second;
    }

    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) override {
        auto it = values.find(std::string(section) + "/" + entry);
        return it == values.end() ? (UINT)defaultValue : (UINT)std::strtol(it->second.c_str(), nullptr, 10);
    }
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue) override {
        auto it = values.find(std::string(section) + "/" + entry);
        return it == values.end() ? CString(defaultValue) : CString(it->second.c_str());
    }
    BOOL WriteProfileInt(const char* section, const char* entry, int value) override {
        ++writes;
        values[std::string(section) + "/" + entry] = std::to_string(value);
        return TRUE;
    }
    BOOL WriteProfileString(const char* section, const char* entry, const char* value) override {
        ++writes;
        values[std::string(section) + "/" + entry] = value;
        return TRUE;
    }
};

struct Desk {
    std::string name, address;
    WORD port;
    DWORD sourcePort, passworded;
};

std::vector<Desk> Desks(const CRemoteListenerCore& listener) {
    std::vector<Desk> desks;
    for (CRemoteListenerDesk* d = listener.GetFirstDesk(); d; d = d->GetNextDesk()) {
        EXPECT_FALSE(d->m_autoDiscovered);
        desks.push_back({d->m_name.GetString(), d->m_address.GetString(), d->m_port, d->m_sourcePort, d->m_passworded});
    }
    return desks;
}

void AddEntry(FakeProfile& profile, int n, const char* name, const char* address, const char* port,
              const char* passworded) {
    const std::string p = std::to_string(n) + "_";
    profile.Set(p + "Name", name);
    profile.Set(p + "Address", address);
    profile.Set(p + "Port", port);
    profile.Set(p + "Passworded", passworded);
}

TEST(ManualEntriesLoad, ReadsEveryCountedEntryInOrder) {
    FakeProfile profile;
    profile.Set("Count", "3");
    AddEntry(profile, 0, "Main", "10.0.0.5", "8811", "0");
    AddEntry(profile, 1, "Backup", "backup-desk", "70000", "5"); // port keeps its low 16 bits
    // Entry 2 has no keys at all: it still gives a desk, with the defaults.
    CRemoteListenerCore listener;
    LoadManualEntries(profile, listener);
    auto desks = Desks(listener);
    ASSERT_EQ(3u, desks.size());
    EXPECT_EQ("Main", desks[0].name);
    EXPECT_EQ("10.0.0.5", desks[0].address);
    EXPECT_EQ(8811, desks[0].port);
    EXPECT_EQ(8811u, desks[0].sourcePort);
    EXPECT_EQ(0u, desks[0].passworded);
    EXPECT_EQ("Backup", desks[1].name);
    EXPECT_EQ("backup-desk", desks[1].address);
    EXPECT_EQ(4464, desks[1].port);
    EXPECT_EQ(5u, desks[1].passworded);
    EXPECT_EQ("", desks[2].name);
    EXPECT_EQ("", desks[2].address);
    EXPECT_EQ(0, desks[2].port);
    EXPECT_EQ(0u, desks[2].passworded);
}

TEST(ManualEntriesLoad, CorruptCountReadsOnlyTheEntriesThatExist) {
    // A count that reads as negative or huge is never looped over: the stored entries are read up to the first
    // gap, and never more than the bound.
    for (const char* count : {"-1", "4000000000", "2000"}) {
        SCOPED_TRACE(count);
        FakeProfile profile;
        profile.Set("Count", count);
        AddEntry(profile, 0, "A", "1.1.1.1", "1", "0");
        profile.Set("1_Name", "B"); // one key is enough for an entry to exist
        AddEntry(profile, 3, "after a gap", "3.3.3.3", "3", "0");
        CRemoteListenerCore listener;
        LoadManualEntries(profile, listener);
        auto desks = Desks(listener);
        ASSERT_EQ(2u, desks.size());
        EXPECT_EQ("A", desks[0].name);
        EXPECT_EQ("B", desks[1].name);
    }
}

TEST(ManualEntriesLoad, CorruptCountStopsAtTheBound) {
    FakeProfile profile;
    profile.Set("Count", "-5");
    for (UINT i = 0; i < MANUAL_ENTRIES_MAX + 10; ++i) {
        profile.Set(std::to_string(i) + "_Name", "desk");
    }
    CRemoteListenerCore listener;
    LoadManualEntries(profile, listener);
    EXPECT_EQ(MANUAL_ENTRIES_MAX, (UINT)Desks(listener).size());
}

TEST(ManualEntriesLoad, EntriesPastTheBoundAreNamedInTheLog) {
    struct Case {
        const char* count;
        UINT entries;
        const char* logged; // "" for no line
    } cases[] = {
        {"1500", 1500,
         "only the first 1024 desks were loaded; entries 1024 to 1499 were not, and the next save leaves them out: "
         "\"desk 1024\", \"desk 1025\", \"desk 1026\", \"desk 1027\", \"desk 1028\" and 471 more"},
        {"1026", 1026,
         "entries 1024 to 1025 were not, and the next save leaves them out: \"desk 1024\", \"desk 1025\""},
        {"1024", 1024, ""},
        {"-1", 3, ""}, // a corrupt count whose entries end early leaves nothing out
        {"-1", 1025, "entries 1024 to 1024 were not, and the next save leaves them out: \"desk 1024\""},
        {"-1", 1040,
         "entries 1024 to 4294967294 were not, and the next save leaves them out: \"desk 1024\", "
         "\"desk 1025\", \"desk 1026\", \"desk 1027\", \"desk 1028\" and 4294966266 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " with " + std::to_string(c.entries));
        FakeProfile profile;
        profile.Set("Count", c.count);
        for (UINT i = 0; i < c.entries; ++i) {
            profile.Set(std::to_string(i) + "_Name", "desk " + std::to_string(i));
        }
        CRemoteListenerCore listener;
        CLog log;
        LoadManualEntries(profile, listener, &log);
        EXPECT_EQ(std::min(c.entries, MANUAL_ENTRIES_MAX), (UINT)Desks(listener).size());
        CString text;
        log.GetText(text);
        if (*c.logged) {
            EXPECT_NE(std::string(text.GetString()).find(std::string("Manual Entries: ")), std::string::npos);
            EXPECT_NE(std::string(text.GetString()).find(c.logged), std::string::npos) << text.GetString();
        } else {
            EXPECT_STREQ("", text.GetString());
        }
    }
}

TEST(ManualEntriesSave, WritesManualDesksRenumberedAndBlanksTheRest) {
    FakeProfile profile;
    profile.Set("Count", "3");
    CRemoteListenerCore listener;
    listener.AddDesk("First", "10.0.0.1", 8811, 8811, 1);
    listener.AddDesk("Second", "10.0.0.2", 8811, 8811, 0);
    listener.AddDesk("Third", "host", 9000, 9000, 5);
    listener.RemoveDesk(listener.GetFirstDesk()->GetNextDesk());
    SaveManualEntries(profile, listener);
    EXPECT_EQ("2", profile.Get("Count"));
    EXPECT_EQ("First", profile.Get("0_Name"));
    EXPECT_EQ("10.0.0.1", profile.Get("0_Address"));
    EXPECT_EQ("8811", profile.Get("0_Port"));
    EXPECT_EQ("1", profile.Get("0_Passworded"));
    EXPECT_EQ("Third", profile.Get("1_Name"));
    EXPECT_EQ("host", profile.Get("1_Address"));
    EXPECT_EQ("9000", profile.Get("1_Port"));
    EXPECT_EQ("5", profile.Get("1_Passworded"));
    // Stale entries are overwritten, never deleted.
    EXPECT_EQ("", profile.Get("2_Name"));
    EXPECT_EQ("", profile.Get("2_Address"));
    EXPECT_EQ("0", profile.Get("2_Port"));
    EXPECT_EQ("0", profile.Get("2_Passworded"));
}

TEST(ManualEntriesSave, EmptyListWritesCountZero) {
    FakeProfile profile;
    CRemoteListenerCore listener;
    SaveManualEntries(profile, listener);
    EXPECT_EQ("0", profile.Get("Count"));
    EXPECT_EQ(1, profile.writes);
}

TEST(ManualEntriesSave, ControlCharactersNeverReachTheFile) {
    FakeProfile profile;
    CRemoteListenerCore listener;
    listener.AddDesk("Evil\r\n[Manual Entries]\r\nCount=99", "1.2.3.4\n0_Name=x\t\x7f", 8811, 8811, 0);
    SaveManualEntries(profile, listener);
    EXPECT_EQ("Evil??[Manual Entries]??Count=99", profile.Get("0_Name"));
    EXPECT_EQ("1.2.3.4?0_Name=x??", profile.Get("0_Address"));
    EXPECT_EQ("1", profile.Get("Count"));
}

TEST(ManualEntriesSave, CorruptOldCountBlanksOnlyUpToTheBound) {
    FakeProfile profile;
    profile.Set("Count", "-1");
    CRemoteListenerCore listener;
    SaveManualEntries(profile, listener);
    EXPECT_EQ("0", profile.Get("Count"));
    EXPECT_TRUE(profile.Has(std::to_string(MANUAL_ENTRIES_MAX - 1) + "_Name"));
    EXPECT_FALSE(profile.Has(std::to_string(MANUAL_ENTRIES_MAX) + "_Name"));
}

TEST(ManualEntriesSave, DiscoveredDesksAreNotSaved) {
    FakeProfile profile;
    CRemoteListenerCore listener;
    listener.AddDesk("Manual", "10.0.0.9", 8811, 8811, 0);
    listener.GetFirstDesk()->m_autoDiscovered = TRUE; // as if it had been discovered
    listener.AddDesk("Manual 2", "10.0.0.8", 8811, 8811, 0);
    SaveManualEntries(profile, listener);
    EXPECT_EQ("1", profile.Get("Count"));
    EXPECT_EQ("Manual 2", profile.Get("0_Name"));
}
} // namespace
