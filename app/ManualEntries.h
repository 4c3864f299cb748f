// The profile section "Manual Entries": the desks the operator added by hand, kept from one run to the next.
//
//   Count            number of entries
//   <n>_Name         desk name                   <n>_Address      address text or host name
//   <n>_Port         TCP port (low 16 bits used)  <n>_Passworded   flag, kept exactly as read
//
// Everything in the file is outside input: a corrupt count is bounded, and texts are written back without
// control characters, so no value can start a new line, key or section of the file.
#pragma once

#include "framework/String.h"
#include "framework/WinTypes.h"

class CLog;
class CRemoteListenerCore;

// The application profile as the shell uses it (the framework's profile calls; a map in the native tests).
class IProfileStore {
public:
    virtual UINT GetProfileInt(const char* section, const char* entry, int defaultValue) = 0;
    virtual CString GetProfileString(const char* section, const char* entry, const char* defaultValue) = 0;
    virtual BOOL WriteProfileInt(const char* section, const char* entry, int value) = 0;
    virtual BOOL WriteProfileString(const char* section, const char* entry, const char* value) = 0;

protected:
    ~IProfileStore() = default;
};

extern const char* const MANUAL_ENTRIES_SECTION; // "Manual Entries"

// A "Count" above this is taken as corrupt: the entries are then read from 0 up to this many, stopping at the
// first entry that has none of its keys. Entries past the bound are not loaded, and the log names them: the next
// save, which rewrites the section from the loaded desks, leaves them out.
const UINT MANUAL_ENTRIES_MAX = 1024;

// Hands every stored entry to the listener as a manual desk, in entry order; log may be NULL.
void LoadManualEntries(IProfileStore& profile, CRemoteListenerCore& listener, CLog* log = nullptr);
// Writes the listener's manual desks as entries 0.., then "Count", then blanks the entries left over from a
// longer list (never more than MANUAL_ENTRIES_MAX of them).
void SaveManualEntries(IProfileStore& profile, const CRemoteListenerCore& listener);
// text with every control character replaced by '?'.
CString ProfileSafeText(const char* text);
