#include "app/ManualEntries.h"

#include "foundation/Log.h"
#include "protocol/RemoteListenerCore.h"

const char* const MANUAL_ENTRIES_SECTION = "Manual Entries";

namespace {
CString EntryKey(UINT entry, const char* field) {
    CString key;
    key.Format("%ld_%s", (long)entry, field);
    return key;
}

// Texts are written without control characters, so this default tells a missing key from a stored value.
const char* const kMissing = "\x01";

bool EntryExists(IProfileStore& profile, UINT entry) {
    static const char* const fields[] = {"Name", "Address", "Port", "Passworded"};
    for (const char* field : fields) {
        if (profile.GetProfileString(MANUAL_ENTRIES_SECTION, EntryKey(entry, field), kMissing) != kMissing) {
            return true;
        }
    }
    return false;
}

// One line naming the entries from MANUAL_ENTRIES_MAX on: their numbers, and the names of the first few. Where
// the stored entries end among those few, that is the end; past them, "Count" says how many more there are (a
// corrupt count is never looped over).
void LogEntriesNotLoaded(IProfileStore& profile, UINT count, CLog& log) {
    const UINT kNamed = 5;
    CString names;
    UINT named = 0;
    while (named < kNamed && MANUAL_ENTRIES_MAX + named < count && EntryExists(profile, MANUAL_ENTRIES_MAX + named)) {
        names += named ? ", \"" : "\"";
        names += profile.GetProfileString(MANUAL_ENTRIES_SECTION, EntryKey(MANUAL_ENTRIES_MAX + named, "Name"), "");
        names += "\"";
        ++named;
    }
    UINT lastEntry = MANUAL_ENTRIES_MAX + named - 1;
    if (named == kNamed && MANUAL_ENTRIES_MAX + named < count) {
        lastEntry = count - 1;
        CString more;
        more.Format(" and %u more", count - MANUAL_ENTRIES_MAX - named);
        names += more;
    }
    log.AddTimed("Manual Entries: only the first %u desks were loaded; entries %u to %u were not, and the next save "
                 "leaves them out: %s",
                 MANUAL_ENTRIES_MAX, MANUAL_ENTRIES_MAX, lastEntry, names.GetString());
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

void LoadManualEntries(IProfileStore& profile, CRemoteListenerCore& listener, CLog* log) {
    const UINT count = profile.GetProfileInt(MANUAL_ENTRIES_SECTION, "Count", 0);
    const bool corrupt = count > MANUAL_ENTRIES_MAX;
    const UINT last = corrupt ? MANUAL_ENTRIES_MAX : count;
    for (UINT i = 0; i < last; ++i) {
        if (corrupt && !EntryExists(profile, i)) {
            return; // the stored entries end before the bound: nothing is left out
        }
        CString name = profile.GetProfileString(MANUAL_ENTRIES_SECTION, EntryKey(i, "Name"), "");
        CString address = profile.GetProfileString(MANUAL_ENTRIES_SECTION, EntryKey(i, "Address"), "");
        WORD port = (WORD)(profile.GetProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(i, "Port"), 0) & 0xFFFF);
        UINT passworded = profile.GetProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(i, "Passworded"), 0);
        listener.AddDesk(name, address, port, port, (BOOL)passworded);
    }
    if (corrupt && log && EntryExists(profile, MANUAL_ENTRIES_MAX)) {
        LogEntriesNotLoaded(profile, count, *log);
    }
}

void SaveManualEntries(IProfileStore& profile, const CRemoteListenerCore& listener) {
    const UINT old = profile.GetProfileInt(MANUAL_ENTRIES_SECTION, "Count", 0);
    UINT n = 0;
    for (CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk; desk = desk->GetNextDesk()) {
        if (desk->m_autoDiscovered) {
            continue;
        }
        profile.WriteProfileString(MANUAL_ENTRIES_SECTION, EntryKey(n, "Name"), ProfileSafeText(desk->m_name));
        profile.WriteProfileString(MANUAL_ENTRIES_SECTION, EntryKey(n, "Address"), ProfileSafeText(desk->m_address));
        profile.WriteProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(n, "Port"), (int)(WORD)desk->m_port);
        profile.WriteProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(n, "Passworded"), (int)desk->m_passworded);
        ++n;
    }
    profile.WriteProfileInt(MANUAL_ENTRIES_SECTION, "Count", (int)n);
    // A corrupt old count would otherwise blank entries for billions of keys.
    const UINT stale = old > MANUAL_ENTRIES_MAX ? MANUAL_ENTRIES_MAX : old;
    for (UINT i = n; i < stale; ++i) {
        profile.WriteProfileString(MANUAL_ENTRIES_SECTION, EntryKey(i, "Name"), "");
        profile.WriteProfileString(MANUAL_ENTRIES_SECTION, EntryKey(i, "Address"), "");
        profile.WriteProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(i, "Port"), 0);
        profile.WriteProfileInt(MANUAL_ENTRIES_SECTION, EntryKey(i, "Passworded"), 0);
    }
}
