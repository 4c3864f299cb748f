// The profile section "Manual Entries": the desks the operator added by hand, kept from one run to the next.
//
//   Count            number of entries
//   <n>_Name         desk name                   <n>_Address      address text or host name
//   <n>_Port         TCP port (low 16 bits used)  <n>_Passworded   flag, kept exactly as read
//
// Everything in the file is outside input: whatever "Count" says, a load costs no more than the entries the file
// holds and a bounded number of missing ones, and texts are written back without control characters, so no value
// can start a new line, key or section of the file.
#pragma once

#include "framework/String.h"
#include "framework/WinTypes.h"

#include <vector>

class CRemoteListenerCore;

// The application profile as the shell uses it (the framework's profile calls; a map in the native tests).
class IProfileStore {
public:
    virtual UINT GetProfileInt(const char* section, const char* entry, int defaultValue) = 0;
    virtual CString GetProfileString(const char* section, const char* entry, const char* defaultValue) = 0;
    // Replaces everything the section holds with the entries, each "key=value", in one write.
    virtual BOOL WriteProfileSection(const char* section, const std::vector<CString>& entries) = 0;
    // The names of the entries the section holds, read in one call; none when the section is missing.
    virtual std::vector<CString> GetProfileEntryNames(const char* section) = 0;

protected:
    ~IProfileStore() = default;
};

extern const char* const MANUAL_ENTRIES_SECTION; // "Manual Entries"

// Entries below "Count" that have none of their keys still count, as records with empty values, as long as no
// more than this many are missing. A count that leaves more missing is corrupt (a negative number reads as
// billions): then only the entries the section holds are read.
const UINT MANUAL_ENTRIES_MISSING_MAX = 1024;

// Hands every stored entry below "Count" to the listener as a manual desk, in entry order.
void LoadManualEntries(IProfileStore& profile, CRemoteListenerCore& listener);
// Writes the listener's manual desks as entries 0.., then "Count", as the whole section in one write: every
// profile write rewrites the file, so key by key a save would cost the square of the desks. Entries left over
// from a longer list go with the rest of the old section; they lie at or above the new "Count", where nothing
// reads.
void SaveManualEntries(IProfileStore& profile, const CRemoteListenerCore& listener);
// text with every control character replaced by '?'.
CString ProfileSafeText(const char* text);
