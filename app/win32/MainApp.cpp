#include "app/win32/MainApp.h"

#include "app/win32/MainDlg.h"
#include "resources/resource.h"

CMainApp::CMainApp() : CWinApp(nullptr) {}

BOOL CMainApp::InitInstance() {
    // One processor only: the program was written for one user-interface thread on one core.
    HANDLE process = ::GetCurrentProcess();
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    ::GetProcessAffinityMask(process, &processMask, &systemMask);
    ::SetProcessAffinityMask(process, 1);

    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_SOCKETS_INIT_FAILED, MB_OK);
        return FALSE;
    }
    AfxInitRichEdit();
    AfxEnableControlContainer();

    {
        CMainDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    return FALSE;
}
