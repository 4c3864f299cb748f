// The application's profile (CWinApp's INI file) behind the shell's profile interface.
#pragma once

#include "app/ManualEntries.h"

class CAppProfileStore : public IProfileStore {
public:
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) override;
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue) override;
    BOOL WriteProfileSection(const char* section, const std::vector<CString>& entries) override;
    std::vector<CString> GetProfileEntryNames(const char* section) override;
};
