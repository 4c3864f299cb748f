#include "framework/win32/WinApp.h"

#include "framework/win32/Exceptions.h"
#include "framework/win32/Gdi.h"

#include <shlobj.h>

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCTSTR appName) {
    g_app = this;
    if (appName) {
        m_appName = appName;
        m_pszAppName = m_appName;
    }
}

CWinApp::~CWinApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
    AfxRunMessageLoop(nullptr);
    return ExitInstance();
}

void CWinApp::SetProfilePath(LPCTSTR path) {
    m_profilePath = path ? path : "";
    m_pszProfileName = m_profilePath;
}

CString CWinApp::DefaultProfilePath(LPCTSTR appName) {
    char folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder))) {
        return CString();
    }
    CString path(folder);
    path += "\\";
    path += appName;
    ::CreateDirectoryA(path, nullptr);
    path += "\\";
    path += appName;
    path += ".ini";
    return path;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    return ::GetPrivateProfileIntA(section, entry, defaultValue, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    // The call gives no length: grow until the text fits with room to spare.
    for (DWORD size = 256; size <= 1u << 20; size *= 4) {
        CString value;
        char* buffer = value.GetBufferSetLength((int)size);
        DWORD got = ::GetPrivateProfileStringA(section, entry, defaultValue ? defaultValue : "", buffer, size,
                                               m_pszProfileName);
        if (got < size - 2) {
            value.ReleaseBuffer((int)got);
            return value;
        }
    }
    return CString(defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    CString text;
    text.Format("%d", value);
    return ::WritePrivateProfileStringA(section, entry, text, m_pszProfileName);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    return ::WritePrivateProfileStringA(section, entry, value, m_pszProfileName);
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : nullptr;
    if (owner) {
        HWND popup = ::GetLastActivePopup(owner);
        if (popup && ::IsWindowEnabled(popup)) {
            owner = popup;
        }
    }
    LPCTSTR title = g_app && g_app->m_pszAppName ? g_app->m_pszAppName : "";
    return ::MessageBoxA(owner, text, title, type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    char text[1024] = {};
    ::LoadStringA(AfxGetResourceHandle(), stringId, text, sizeof text);
    return AfxMessageBox(text, type, helpId);
}

BOOL AfxSocketInit(WSADATA* data) {
    static bool started = false;
    if (started) {
        return TRUE;
    }
    WSADATA local;
    if (::WSAStartup(MAKEWORD(1, 1), data ? data : &local) != 0) {
        return FALSE;
    }
    started = true;
    return TRUE;
}

BOOL AfxInitRichEdit() {
    static HMODULE lib = nullptr;
    if (!lib) {
        lib = ::LoadLibraryA("riched32.dll");
    }
    return lib != nullptr;
}

BOOL AfxInitRichEdit2() {
    static HMODULE lib = nullptr;
    if (!lib) {
        lib = ::LoadLibraryA("riched20.dll");
    }
    return lib != nullptr;
}

void AfxEnableControlContainer() {}

BOOL AfxRunMessageLoop(const volatile BOOL* stop) {
    MSG msg;
    while (!(stop && *stop)) {
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Idle: temporary wrappers handed out while handling the last messages are let go.
            CWnd::DeleteTempMap();
            AfxDeleteTempGdiObjects();
        }
        BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage((int)msg.wParam);
            return FALSE;
        }
        if (got == -1) {
            return FALSE;
        }
        AfxPumpMessage(msg);
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE instance, int cmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return -1;
    }
    app->m_hInstance = instance;
    app->m_nCmdShow = cmdShow;
    if (!app->m_pszAppName) {
        static CString name;
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        name = path;
        name = name.Mid(name.ReverseFind('\\') + 1);
        int dot = name.ReverseFind('.');
        if (dot > 0) {
            name = name.Left(dot);
        }
        app->m_pszAppName = name;
    }
    if (!app->m_pszProfileName) {
        app->SetProfilePath(CWinApp::DefaultProfilePath(app->m_pszAppName));
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    ::InitCommonControlsEx(&icc);
    int result;
    try {
        result = app->InitInstance() ? app->Run() : app->ExitInstance();
    } catch (const CException& e) {
        ::MessageBoxA(nullptr, e.What(), app->m_pszAppName, MB_OK | MB_ICONSTOP);
        result = -1;
    }
    return result;
}
