/*
 * Forwards each profile call to the application object's INI profile. When there is no application
 * object, each call answers as if the entry were missing: the default value, FALSE, or no names.
 */
#include "app/win32/AppProfileStore.h"

#include "framework/win32/Afx.h"

UINT CAppProfileStore::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, entry, defaultValue) : (UINT)defaultValue;
}

CString CAppProfileStore::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(section, entry, defaultValue) : CString(defaultValue);
}

BOOL CAppProfileStore::WriteProfileSection(const char* section, const std::vector<CString>& entries) {
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileSection(section, entries) : FALSE;
}

std::vector<CString> CAppProfileStore::GetProfileEntryNames(const char* section) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileEntryNames(section) : std::vector<CString>();
}
