/*
 * Collects a desk's name, address and password flag, then hands them to the listener as a new desk
 * when OK is pressed. The port is not asked for: its one hidden entry supplies it.
 */
#include "app/win32/AddDeskDlg.h"

#include "protocol/RemoteListenerCore.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CAddDeskDlg, CDialog)
ON_BN_CLICKED(IDCANCEL, OnBnClickedCancel)
ON_BN_CLICKED(IDOK, OnBnClickedOk)
END_MESSAGE_MAP()

CAddDeskDlg::CAddDeskDlg(CWnd* parent) : CDialog(IDD_ADD_DESK, parent) {}

CAddDeskDlg::~CAddDeskDlg() = default;

void CAddDeskDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DESK_NAME, m_editName);
    DDX_Control(dx, IDC_DESK_ADDRESS, m_editAddress);
    DDX_Control(dx, IDC_PORT, m_comboPort);
    DDX_Control(dx, IDC_PASSWORDED, m_comboPassworded);
    DDX_Control(dx, IDC_PORT_LABEL, m_staticPort);
}

BOOL CAddDeskDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_comboPort.ResetContent();
    // The single port entry carries kNormalPort as its item data, which OK reads back as both the
    // port and the source port.
    m_comboPort.SetItemData(m_comboPort.AddString("Normal"), kNormalPort);
    m_comboPort.ShowWindow(SW_HIDE);
    m_staticPort.ShowWindow(SW_HIDE);
    m_comboPort.SetCurSel(0);

    // The selector sorts its entries: "No" comes first and is the one preselected.
    m_comboPassworded.ResetContent();
    m_comboPassworded.SetItemData(m_comboPassworded.AddString("Yes"), 1);
    m_comboPassworded.SetItemData(m_comboPassworded.AddString("No"), 0);
    m_comboPassworded.SetCurSel(0);
    return TRUE;
}

void CAddDeskDlg::OnBnClickedOk() {
    CString name;
    CString address;
    m_editName.GetWindowText(name);
    m_editAddress.GetWindowText(address);
    // The flag is the item data, not the text: 1 for "Yes", 0 for "No", whatever order the sorting
    // gives.
    BOOL passworded = (BOOL)m_comboPassworded.GetItemData(m_comboPassworded.GetCurSel());
    WORD port = (WORD)m_comboPort.GetItemData(m_comboPort.GetCurSel());
    WORD sourcePort = (WORD)m_comboPort.GetItemData(m_comboPort.GetCurSel());
    // With no listener set, the typed desk is dropped, yet the dialog still closes as accepted.
    if (m_pListener) {
        m_pListener->AddDesk(name, address, port, sourcePort, passworded);
    }
    OnOK();
}

void CAddDeskDlg::OnBnClickedCancel() {
    OnCancel();
}
