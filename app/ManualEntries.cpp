#include "app/ManualEntries.h"

#include "protocol/RemoteListenerCore.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

const char* const MANUAL_ENTRIES_SECTION = "Manual Entries";

namespace {
const char* const kFields[] = {"Name", "Address", "Port", "Passworded"};

CString EntryKey(UINT entry, const char* field) {
    CString key;
    key.Format("%u_%s", entry, field);
    return key;
}

// The entry a key of the section belongs to. Only a number written as the keys are written (decimal, without
// sign or leading zero) is found again by the entry's own key; the field, like every profile key, has no case.
bool EntryOfKey(const CString& key, UINT& entry) {
    const char* digits = key;
    const char* end = digits;
    uint64_t value = 0;
    while (*end >= '0' && *end <= '9') {
        value = value * 10 + (uint64_t)(*end - '0');
        if (value > UINT32_MAX) {
            return false;
        }
        ++end;
    }
    if (end == digits || (*digits == '0' && end - digits > 1) || *end != '_') {
        return false;
    }
    for (const char* field : kFields) {
        if (CString(end + 1).CompareNoCase(field) == 0) {
            entry = (UINT)value;
            return true;
        }
    }
    return false;
}

// The entries below count, ascending, that a load reads: all of them while no more than
// MANUAL_ENTRIES_MISSING_MAX are missing from the section, else only those it holds. An entry is held when any
// of its keys is there.
std::vector<UINT> EntriesBelow(IProfileStore& profile, UINT count) {
    std::vector<UINT> entries;
    if (count > MANUAL_ENTRIES_MISSING_MAX) {
        for (const CString& key : profile.GetProfileEntryNames(MANUAL_ENTRIES_SECTION)) {
            UINT entry = 0;
            if (EntryOfKey(key, entry) && entry < count) {
                entries.push_back(entry);
            }
        }
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        if (count - entries.size() > MANUAL_ENTRIES_MISSING_MAX) {
            return entries;
        }
    }
    entries.resize(count);
    std::iota(entries.begin(), entries.end(), 0u);
    return entries;
}
} // namespace

CString ProfileSafeText(const char* text) {
    CString safe(text);
    for (int i = 0; i < safe.GetLength(); ++i) {
        unsigned char ch = (unsigned char)safe[i];
        if (ch < 0x20 || ch == 0x7F) {
            safe.SetAt(i, '?');
        }
    }
    return safe;
}

void LoadManualEntries(IProfileStore& profile, CRemoteListenerCore& listener) {
    const UINT count = profile.GetProfileInt(MANUAL_ENTRIES_SECTION, "Count", 0);
    for (UINT i : EntriesBelow(profile, count)) {
        CString name = profile.GetProfileString(MANUAL_ENTRIES_SECTION, EntryKey(i, "Name"), "");
        CString address = profile.GetProfileString(MANUAL_ENTRIES_SECTION, EntryKey(i, "Address"), "");
        WORD port = (WORD)(profile.GetProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(i, "Port"), 0) & 0xFFFF);
        UINT passworded = profile.GetProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(i, "Passworded"), 0);
        listener.AddDesk(name, address, port, port, (BOOL)passworded);
    }
}

void SaveManualEntries(IProfileStore& profile, const CRemoteListenerCore& listener) {
    std::vector<CString> section;
    auto add = [&](UINT entry, const char* field, const CString& value) {
        section.push_back(EntryKey(entry, field) + "=" + value);
    };
    auto number = [](int value) {
        CString text;
        text.Format("%d", value);
        return text;
    };
    UINT n = 0;
    for (CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk; desk = desk->GetNextDesk()) {
        if (desk->m_autoDiscovered) {
            continue;
        }
        add(n, "Name", ProfileSafeText(desk->m_name));
        add(n, "Address", ProfileSafeText(desk->m_address));
        add(n, "Port", number((int)(WORD)desk->m_port));
        add(n, "Passworded", number((int)desk->m_passworded));
        ++n;
    }
    section.push_back("Count=" + number((int)n));
    profile.WriteProfileSection(MANUAL_ENTRIES_SECTION, section);
}
