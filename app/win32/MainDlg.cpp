#include "app/win32/MainDlg.h"

#include "app/win32/MainPageAbout.h"
#include "app/win32/MainPageConnected.h"
#include "app/win32/MainPageLog.h"
#include "app/win32/MainPageSelectDesk.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CMainDlg, CXLMDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CMainDlg::CMainDlg(CWnd* parent, WORD discoveryPort)
    : CXLMDialog(IDD_MAIN_DIALOG, parent, 0, TRUE), m_listener(discoveryPort) {
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                          : ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    m_pages[PAGE_ABOUT] = new CMainPageAbout(nullptr);
    m_pages[PAGE_SELECT_DESK] = new CMainPageSelectDesk(nullptr);
    m_pages[PAGE_CONNECTED] = new CMainPageConnected(nullptr);
    m_pages[PAGE_LOG] = new CMainPageLog(nullptr);
}

CMainDlg::~CMainDlg() {
    // Pages first: each takes its layout object out of the page selector, which the layout root deletes later.
    for (CMainPageItem*& page : m_pages) {
        delete page;
        page = nullptr;
    }
    // No notification may reach the pages from here on.
    m_listener.Stop();
    m_listener.m_pNotifyTarget = nullptr;
}

BOOL CMainDlg::OnInitDialog() {
    CXLMDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);

    m_listener.SetLog(&m_log);
    m_listener.m_pNotifyTarget = this;
    m_listener.Start();

    // The desk list page reads the manual desks while it builds its layout; their added events already reach
    // every page that exists.
    for (CMainPageItem* page : m_pages) {
        if (page) {
            page->CreatePage(this);
        }
    }
    m_pPageSelector = Group(XLM_CARD, ChildDialog(0, m_pages[PAGE_ABOUT]), ChildDialog(0, m_pages[PAGE_SELECT_DESK]),
                            ChildDialog(0, m_pages[PAGE_CONNECTED]), ChildDialog(0, m_pages[PAGE_LOG]), -1);
    InitLayout("Tavlo Remote", m_pPageSelector);
    ShowPage(PAGE_SELECT_DESK, FALSE);
    return TRUE;
}

void CMainDlg::ShowPage(UINT index, BOOL force) {
    if (index > PAGE_NONE || (index == m_nCurrentPage && !force)) {
        return;
    }
    if (CMainPageItem* leaving = GetPage(m_nCurrentPage)) {
        leaving->OnLeavePage();
    }
    m_nPreviousPage = m_nCurrentPage;
    m_nCurrentPage = index;
    if (CMainPageItem* entering = GetPage(m_nCurrentPage)) {
        entering->OnEnterPage();
    }
    if (m_pPageSelector) {
        static_cast<CXLMLayoutGroup*>(m_pPageSelector)->SelectChild(m_nCurrentPage);
    }
    RecalcLayout();
    if (CMainPageItem* shown = GetPage(m_nCurrentPage)) {
        shown->OnPageShown();
        // The focus moves to the page's first control that takes it (its tab order follows the layout: on the
        // connected page the display, so keys go to the desk). Hiding the other page handed the focus to a hidden
        // window there, where typed keys are lost and the dialog manager's search for a mnemonic never ends: that
        // search walks only visible windows and stops only when it is back at the focus.
        ::SetFocus(shown->m_hWnd ? ::GetNextDlgTabItem(shown->m_hWnd, nullptr, FALSE) : nullptr);
    }
}

void CMainDlg::ConnectToDesk(CRemoteListenerDesk* desk, int mode, const char* password) {
    if (CMainPageConnected* page = static_cast<CMainPageConnected*>(GetPage(PAGE_CONNECTED))) {
        page->SetupConnection(desk, mode, password);
    }
    ShowPage(PAGE_CONNECTED, FALSE);
}

void CMainDlg::NotifyPages(UINT code, CRemoteListenerDesk* desk) {
    for (CMainPageItem* page : m_pages) {
        if (page) {
            page->OnListenerEvent(code, desk);
        }
    }
}

void CMainDlg::OnOK() {
    CDialog::OnOK();
}

void CMainDlg::OnCancel() {
    CDialog::OnCancel();
}

void CMainDlg::DoDataExchange(CDataExchange*) {}

void CMainDlg::OnPaint() {
    if (!IsIconic()) {
        CXLMDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
    CRect client;
    GetClientRect(&client);
    int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() {
    return (HCURSOR)m_hIcon;
}
