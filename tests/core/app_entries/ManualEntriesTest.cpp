/*
 * Checks how the manual desk list goes to and from one profile section. LoadManualEntries reads
 * the counted or stored entries into a CRemoteListenerCore, and SaveManualEntries writes the
 * manual desks back. FakeProfile keeps the INI file as an ordered map, so each test sets keys,
 * makes one call and checks the map or the listener's records. Entry n is kept as the keys n_Name,
 * n_Address, n_Port and n_Passworded, next to a Count key.
 */
#include "app/ManualEntries.h"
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
    // Keyed "section/key". std::map keeps the keys in byte order, which is also the order
    // GetProfileEntryNames lists them in.
    std::map<std::string, std::string> values;
    // Counts WriteProfileSection calls, so a test can show that a save writes the section exactly
    // once.
    int writes = 0;

    void Set(const std::string& key, const std::string& value) {
        values[std::string(MANUAL_ENTRIES_SECTION) + "/" + key] = value;
    }
    bool Has(const std::string& key) const {
        return values.count(std::string(MANUAL_ENTRIES_SECTION) + "/" + key) != 0;
    }
    std::string Get(const std::string& key) const {
        auto it = values.find(std::string(MANUAL_ENTRIES_SECTION) + "/" + key);
        // Returns "<missing>" rather than empty text, so a test can tell an absent key from one
        // stored empty.
        return it == values.end() ? "<missing>" : it->second;
    }

    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) override {
        auto it = values.find(std::string(section) + "/" + entry);
        // strtol followed by a cast to UINT: "-1" becomes 4294967295, and "70000" reaches the
        // caller as 70000.
        return it == values.end() ? (UINT)defaultValue : (UINT)std::strtol(it->second.c_str(), nullptr, 10);
    }
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue) override {
        auto it = values.find(std::string(section) + "/" + entry);
        return it == values.end() ? CString(defaultValue) : CString(it->second.c_str());
    }
    // As the INI call: the section's old keys go, and each entry is split at its first '='.
    BOOL WriteProfileSection(const char* section, const std::vector<CString>& entries) override {
        ++writes;
        const std::string prefix = std::string(section) + "/";
        // The map is sorted, so every key of the section follows lower_bound(prefix) in one run.
        // erase returns the next iterator, which keeps the loop valid.
        for (auto it = values.lower_bound(prefix);
             it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            it = values.erase(it);
        }
        for (const CString& entry : entries) {
            const std::string text = entry.GetString();
            const size_t equals = text.find('=');
            // An entry without '=' is dropped. Splitting at the first '=' keeps any later '='
            // inside the value, as with "Count=99" in the control-character test.
            if (equals != std::string::npos) {
                values[prefix + text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        return TRUE;
    }
    std::vector<CString> GetProfileEntryNames(const char* section) override {
        std::vector<CString> names;
        const std::string prefix = std::string(section) + "/";
        for (const auto& value : values) {
            // Names come in byte order: "10_Name" sorts before "1_Passworded" because '0' is below
            // '_'.
            if (value.first.compare(0, prefix.size(), prefix) == 0) {
                names.emplace_back(value.first.substr(prefix.size()));
            }
        }
        return names;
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
        // Every desk listed through this helper must be a manual one.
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
    // A loaded desk's source port equals its port.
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

TEST(ManualEntriesLoad, CorruptCountReadsTheStoredEntriesByTheirKeys) {
    // The section's key names are the file's own text: only names written the way entries' keys are written count.
    FakeProfile profile;
    // GetProfileInt reads "-1" as 4294967295, far more than the stored entries, so the test
    // expects the desks to come from the stored key names instead.
    profile.Set("Count", "-1");
    AddEntry(profile, 0, "A", "1.1.1.1", "1", "0");
    profile.Set("1_Passworded", "2");
    profile.Set("3_Address", "host"); // past a gap
    profile.Set("10_Name", "ten");    // listed before entry 1 (names come in text order)
    // With Count read as 4294967295, this key sits exactly at the count and is not loaded.
    profile.Set("4294967295_Name", "at Count");
    // None of these is a valid entry key. They have an empty or missing number, a leading zero, a
    // number past 32 bits, a negative number, a suffix other than the four, or a non-number before
    // the '_'.
    for (const char* key : {"", "_", "_Name", "1", "1_", "01_Name", "4294967296_Name", "99999999999999999999_Name",
                            "-3_Name", "3_Names", "3_Nam", "Count_Name"}) {
        profile.Set(key, "x");
    }
    CRemoteListenerCore listener;
    LoadManualEntries(profile, listener);
    auto desks = Desks(listener);
    // The desks are entries 0, 1, 3 and 10. The gap at 2 gives no desk, and the desks follow the
    // numbers, not the text order of the names.
    ASSERT_EQ(4u, desks.size());
    EXPECT_EQ("A", desks[0].name);
    EXPECT_EQ("", desks[1].name);
    // Entry 1 has only its Passworded key, so its name stays empty.
    EXPECT_EQ(2u, desks[1].passworded);
    EXPECT_EQ("host", desks[2].address);
    EXPECT_EQ("ten", desks[3].name);
}

TEST(ManualEntriesLoad, CountIsBelievedWhileAtMost1024EntriesBelowItAreMissing) {
    struct Case {
        const char* count;
        size_t loaded;
        const char* lastName; // a missing entry loads as an empty desk
    } cases[] = {{"1029", 1029, ""}, {"1030", 5, "stored"}, {"-1", 6, "past 1030"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        FakeProfile profile;
        profile.Set("Count", c.count);
        for (int i = 0; i < 5; ++i) {
            AddEntry(profile, i, "stored", "10.0.0.1", "1", "0");
        }
        // Held entries at or past a count are not read, nor counted as held below it.
        profile.Set("1100_Name", "past 1030");
        profile.Set("4294967295_Name", "at -1");
        CRemoteListenerCore listener;
        LoadManualEntries(profile, listener);
        auto desks = Desks(listener);
        ASSERT_EQ(c.loaded, desks.size());
        // Entry 4 is the last stored entry with a number below 1029, so it is the fifth desk in
        // every case.
        EXPECT_EQ("stored", desks[4].name);
        EXPECT_EQ(c.lastName, desks.back().name);
    }
}

TEST(ManualEntriesSave, WritesManualDesksRenumberedInPlaceOfTheWholeSection) {
    FakeProfile profile;
    profile.Set("Count", "3");
    AddEntry(profile, 2, "Stale", "10.0.0.3", "8811", "0");
    profile.Set("Note", "hand-written");
    profile.values["Other/2_Name"] = "kept";
    CRemoteListenerCore listener;
    listener.AddDesk("First", "10.0.0.1", 8811, 8811, 1);
    listener.AddDesk("Second", "10.0.0.2", 8811, 8811, 0);
    listener.AddDesk("Third", "host", 9000, 9000, 5);
    // Removes "Second", so the saved entries are numbered 0 and 1 with no gap.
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
    // Nothing else is left in the section, and nothing outside it is touched.
    EXPECT_EQ(9u, profile.GetProfileEntryNames(MANUAL_ENTRIES_SECTION).size());
    EXPECT_EQ("kept", profile.values["Other/2_Name"]);
    EXPECT_EQ(1, profile.writes);
}

TEST(ManualEntriesSave, EmptyListWritesCountZero) {
    FakeProfile profile;
    CRemoteListenerCore listener;
    SaveManualEntries(profile, listener);
    // The section still gets its Count key when no desk is manual.
    EXPECT_EQ("0", profile.Get("Count"));
    EXPECT_EQ(1, profile.writes);
}

TEST(ManualEntriesSave, ControlCharactersNeverReachTheFile) {
    FakeProfile profile;
    CRemoteListenerCore listener;
    listener.AddDesk("Evil\r\n[Manual Entries]\r\nCount=99", "1.2.3.4\n0_Name=x\t\x7f", 8811, 8811, 0);
    SaveManualEntries(profile, listener);
    // Each CR, LF, tab and 0x7F byte has become '?', so the name cannot begin a new line holding a
    // section header or a Count key, and Count stays 1.
    EXPECT_EQ("Evil??[Manual Entries]??Count=99", profile.Get("0_Name"));
    EXPECT_EQ("1.2.3.4?0_Name=x??", profile.Get("0_Address"));
    EXPECT_EQ("1", profile.Get("Count"));
}

TEST(ManualEntriesSave, DiscoveredDesksAreNotSaved) {
    FakeProfile profile;
    CRemoteListenerCore listener;
    listener.AddDesk("Manual", "10.0.0.9", 8811, 8811, 0);
    // Only the record's flag changes. The save skips this desk and numbers "Manual 2" as entry 0.
    listener.GetFirstDesk()->m_autoDiscovered = TRUE; // as if it had been discovered
    listener.AddDesk("Manual 2", "10.0.0.8", 8811, 8811, 0);
    SaveManualEntries(profile, listener);
    EXPECT_EQ("1", profile.Get("Count"));
    EXPECT_EQ("Manual 2", profile.Get("0_Name"));
}
} // namespace
