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

BOOL CAppProfileStore::WriteProfileInt(const char* section, const char* entry, int value) {
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileInt(section, entry, value) : FALSE;
}

BOOL CAppProfileStore::WriteProfileString(const char* section, const char* entry, const char* value) {
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileString(section, entry, value) : FALSE;
}

std::vector<CString> CAppProfileStore::GetProfileEntryNames(const char* section) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileEntryNames(section) : std::vector<CString>();
}
