#include "framework/win32/WinApp.h"

#include "framework/win32/Exceptions.h"
#include "framework/win32/Gdi.h"

#include <shlobj.h>

#include <cstring>
#include <string>

namespace {
CWinApp* g_app = nullptr;

// The program file's name without folder and extension.
CString ModuleBaseName() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString name(path);
    name = name.Mid(name.ReverseFind('\\') + 1);
    int dot = name.ReverseFind('.');
    if (dot > 0) {
        name = name.Left(dot);
    }
    return name;
}
} // namespace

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

BOOL CWinApp::InitInstance() {
    return TRUE;
}
int CWinApp::ExitInstance() {
    return 0;
}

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

LPCTSTR CWinApp::ProfilePath() {
    if (!m_pszProfileName) {
        // The profile API reads and writes win.ini in the Windows directory when given no file.
        SetProfilePath(DefaultProfilePath(m_pszAppName ? CString(m_pszAppName) : ModuleBaseName()));
    }
    return m_pszProfileName && *m_pszProfileName ? m_pszProfileName : nullptr;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    LPCTSTR path = ProfilePath();
    return path ? ::GetPrivateProfileIntA(section, entry, defaultValue, path) : (UINT)defaultValue;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    LPCTSTR path = ProfilePath();
    // The call gives no length: grow until the text fits with room to spare.
    for (DWORD size = 256; path && size <= 1u << 20; size *= 4) {
        CString value;
        char* buffer = value.GetBufferSetLength((int)size);
        DWORD got = ::GetPrivateProfileStringA(section, entry, defaultValue ? defaultValue : "", buffer, size, path);
        if (got < size - 2) {
            value.ReleaseBuffer((int)got);
            return value;
        }
    }
    return CString(defaultValue);
}

std::vector<CString> CWinApp::GetProfileEntryNames(LPCTSTR section) {
    std::vector<CString> names;
    LPCTSTR path = ProfilePath();
    if (!path || !section) {
        return names;
    }
    // A list that does not fit comes back cut, its length then the buffer's size less two: grow until it fits.
    const DWORD kLargest = 1u << 30;
    std::vector<char> list;
    DWORD got = 0;
    bool cut = false;
    for (DWORD size = 4096;; size *= 2) {
        list.assign(size, '\0');
        got = ::GetPrivateProfileStringA(section, nullptr, "", list.data(), size, path);
        cut = got >= size - 2;
        if (!cut || size >= kLargest) {
            break;
        }
    }
    // Each name is ended by a NUL; a cut list's last name is incomplete.
    for (size_t pos = 0; pos < got && pos < list.size();) {
        const char* name = list.data() + pos;
        size_t length = strnlen(name, list.size() - pos);
        pos += length + 1;
        if (length && !(cut && pos > got)) {
            names.emplace_back(name, (int)length);
        }
    }
    return names;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    CString text;
    text.Format("%d", value);
    return WriteProfileString(section, entry, text);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    LPCTSTR path = ProfilePath();
    return path ? ::WritePrivateProfileStringA(section, entry, value, path) : FALSE;
}

BOOL CWinApp::WriteProfileSection(LPCTSTR section, const std::vector<CString>& entries) {
    LPCTSTR path = ProfilePath();
    if (!path || !section) {
        return FALSE;
    }
    // The call takes the entries as one list, each ended by a NUL and the list by another.
    std::string list;
    for (const CString& entry : entries) {
        list += entry.GetString();
        list += '\0';
    }
    list += '\0';
    return ::WritePrivateProfileSectionA(section, list.data(), path);
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

CWinApp* AfxGetApp() {
    return g_app;
}
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}
HINSTANCE AfxGetInstanceHandle() {
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleA(nullptr);
}
HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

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
        // Idle: temporary wrappers handed out while handling the last messages are let go. Whether the queue is
        // empty is asked only when there are some: under Wine the question is a round trip to the wineserver, and
        // a yield of the processor when the answer is no, at every message (40 times a second for the Watch
        // window's tick alone).
        if ((CWnd::HasTempMap() || AfxHasTempGdiObjects()) && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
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
        name = ModuleBaseName();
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
