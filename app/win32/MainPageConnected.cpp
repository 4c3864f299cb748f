#include "app/win32/MainPageConnected.h"

#include "app/win32/MainDlg.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CMainPageConnected, CMainPageItem)
ON_BN_CLICKED(IDC_DISCONNECT, OnBnClickedDisconnect)
ON_BN_CLICKED(IDC_INFO, OnBnClickedInfo)
ON_BN_CLICKED(IDC_RUN_SPECIAL, OnBnClickedRunSpecial)
ON_COMMAND(ID_RUNSPECIAL_BUILDTRACKINGSTACK, OnBuildTrackingStack)
ON_COMMAND(ID_RUNSPECIAL_CANCEL, OnRunSpecialCancel)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_SEND_EVENT, OnBnClickedSendEvent)
ON_COMMAND(ID_SENDEVENT_MOUSE_L_PRESS, OnSendMouseLPress)
ON_COMMAND(ID_SENDEVENT_MOUSE_M_PRESS, OnSendMouseMPress)
ON_COMMAND(ID_SENDEVENT_MOUSE_R_PRESS, OnSendMouseRPress)
ON_BN_CLICKED(IDC_SHOW_PANEL, OnBnClickedShowPanel)
ON_BN_CLICKED(IDC_SHOW_WATCH, OnBnClickedShowWatch)
END_MESSAGE_MAP()

namespace {
const DWORD kFixed = XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH;
} // namespace

CMainPageConnected::CMainPageConnected(CWnd* parent) : CMainPageItem(IDD_PAGE_CONNECTED, parent) {
    m_display.m_pOwnerPage = this;
}

CMainPageConnected::~CMainPageConnected() {
    // The display goes with the page while a link may still be open: it must call back into nothing, and the
    // watch window (a later member, so destroyed first) must not be reached from it.
    m_display.m_pOwnerPage = nullptr;
    m_display.m_watchInterface = nullptr;
    m_watch.SetDisplay(nullptr);
}

void CMainPageConnected::DoDataExchange(CDataExchange* dx) {
    CMainPageItem::DoDataExchange(dx);
    DDX_Control(dx, IDC_STATUS_ICON, m_staticStatus);
    DDX_Control(dx, IDC_DISCONNECT, m_buttonDisconnect);
    DDX_Control(dx, IDC_DISPLAY, m_display);
    DDX_Control(dx, IDC_RUN_SPECIAL, m_buttonRunSpecial);
    DDX_Control(dx, IDC_SEND_EVENT, m_buttonSendEvent);
}

BOOL CMainPageConnected::CreateLayout() {
    m_watch.Create();
    CXLMLayoutObject* row = Group(
        XLM_HORZ, Control(kFixed, IDC_DISCONNECT), m_pInfoObject = Control(kFixed, IDC_INFO),
        m_pRunSpecialObject = Control(kFixed, IDC_RUN_SPECIAL), m_pSendEventObject = Control(kFixed, IDC_SEND_EVENT),
        m_pShowPanelObject = Control(kFixed, IDC_SHOW_PANEL), m_pShowWatchObject = Control(kFixed, IDC_SHOW_WATCH),
        Control(kFixed, IDC_STATUS_ICON), Rect(0), -1);
    BOOL result = SetLayout(Group(0, m_pDisplayObject = Control(0, IDC_DISPLAY), row, -1));
    for (CXLMLayoutObject* hidden :
         {m_pRunSpecialObject, m_pSendEventObject, m_pShowPanelObject, m_pInfoObject, m_pShowWatchObject}) {
        if (hidden) {
            hidden->SetVisible(FALSE);
        }
    }
    return result;
}

void CMainPageConnected::OnPageShown() {
    CMainPageItem::OnPageShown();
    // The connection set-up sized the display while the page was hidden, in the slot the template gave it; the
    // display itself places its picture again only once a link is up, so a first link that fails would draw its
    // state text outside the window.
    m_display.Layout();
}

void CMainPageConnected::SetDisplaySlot(int width, int height, BOOL variableSize) {
    if (auto* slot = static_cast<CXLMLayoutControl*>(m_pDisplayObject)) {
        if (variableSize) {
            slot->SetOrigSize(width, height);
        } else {
            slot->SetOrigSizeFixed(width, height);
        }
    }
    m_display.SetDisplaySize((DWORD)width, (DWORD)height, variableSize);
}

void CMainPageConnected::SetupConnection(CRemoteListenerDesk* desk, int mode, const char* password) {
    m_nMode = mode;
    m_display.m_log = &m_pOwner->GetLog();
    if (mode == MODE_MONITOR) {
        SetDisplaySlot(1024, 768, FALSE);
    } else if (mode == MODE_VORNEL_REMOTE) {
        SetDisplaySlot(480, 320, FALSE);
    }
    m_pOwner->RecalcLayout();
    m_display.Connect(desk, password, mode == MODE_VORNEL_REMOTE);
    // The connect runs asynchronously: nothing from the desk is handled before these links are in place.
    m_display.m_watchInterface = &m_watch;
    m_watch.SetDisplay(&m_display);
}

void CMainPageConnected::OnVariableSizeDisplay() {
    if (m_nMode == MODE_MONITOR) {
        SetDisplaySlot(1024, 700, TRUE);
    } else if (m_nMode == MODE_VORNEL_REMOTE) {
        SetDisplaySlot(480, 320, TRUE);
    }
    m_pOwner->RecalcLayout();
}

void CMainPageConnected::SetStatusIcon(int quality) {
    UINT icon;
    switch (quality) {
    case 1:
        icon = IDI_QUALITY_GOOD;
        break;
    case 2:
        icon = IDI_QUALITY_LATE;
        break;
    case 3:
        icon = IDI_QUALITY_BAD;
        break;
    default:
        return;
    }
    // Shared resource icons: never destroyed.
    m_staticStatus.SendMessage(STM_SETICON, (WPARAM)::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(icon)));
}

void CMainPageConnected::OnBnClickedDisconnect() {
    m_watch.ShowWindow(SW_HIDE);
    m_display.Disconnect(FALSE, "User Disconnected");
    m_pOwner->ShowPage(PAGE_SELECT_DESK, FALSE);
}

void CMainPageConnected::OnBnClickedInfo() {
    m_pOwner->ShowPage(PAGE_LOG, FALSE);
}

void CMainPageConnected::OnBnClickedShowWatch() {
    m_watch.ShowWindow(SW_SHOW);
}

void CMainPageConnected::OnBnClickedRunSpecial() {}
void CMainPageConnected::OnBnClickedSendEvent() {}
void CMainPageConnected::OnBnClickedShowPanel() {}
void CMainPageConnected::OnBuildTrackingStack() {}
void CMainPageConnected::OnRunSpecialCancel() {}
void CMainPageConnected::OnSendMouseLPress() {}
void CMainPageConnected::OnSendMouseMPress() {}
void CMainPageConnected::OnSendMouseRPress() {}
void CMainPageConnected::OnTimer(UINT_PTR) {}
