// CWinApp: the application object, its WinMain, the message loop and the profile (an INI file).
#pragma once

#include "framework/String.h"
#include "framework/win32/Wnd.h"

#include <vector>

class CWinApp {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = nullptr;
    // Full path of the profile. By default "<application data>\<app name>\<app name>.ini"; the folder is made
    // when missing. Never the Windows directory.
    LPCTSTR m_pszProfileName = nullptr;
    void SetProfilePath(LPCTSTR path);
    static CString DefaultProfilePath(LPCTSTR appName);

    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    // Replaces everything the section holds with the entries, each "key=value", in one write of the file; a
    // missing section is made.
    BOOL WriteProfileSection(LPCTSTR section, const std::vector<CString>& entries);
    // The names of the entries the section holds, in file order; none when the section is missing.
    std::vector<CString> GetProfileEntryNames(LPCTSTR section);

    HICON LoadIcon(UINT id) const;
    HICON LoadStandardIcon(LPCTSTR name) const { return ::LoadIconA(nullptr, name); }
    HCURSOR LoadStandardCursor(LPCTSTR name) const { return ::LoadCursorA(nullptr, name); }

private:
    // The profile file; a call made before AfxWinMain chose one uses the default file (never win.ini).
    LPCTSTR ProfilePath();
    CString m_appName;
    CString m_profilePath;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
// Windows Sockets 1.1, once per process; FALSE when the system refuses.
BOOL AfxSocketInit(WSADATA* data = nullptr);
// Rich edit 1.0 (window class "RICHEDIT") and 2.0 ("RichEdit20A"); FALSE when the library is missing.
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();
void AfxEnableControlContainer();
// Runs messages until *stop becomes true or WM_QUIT arrives (then FALSE, with WM_QUIT posted again).
BOOL AfxRunMessageLoop(const volatile BOOL* stop);
// The framework's entry: fills in the application object and runs it.
int AfxWinMain(HINSTANCE instance, int cmdShow);
