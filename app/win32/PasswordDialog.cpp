#include "app/win32/PasswordDialog.h"

#include "protocol/RemoteListenerDesk.h"
#include "resources/resource.h"

#include <vector>

BEGIN_MESSAGE_MAP(CPasswordDialog, CDialog)
ON_BN_CLICKED(IDOK, OnBnClickedOk)
ON_BN_CLICKED(IDCANCEL, OnBnClickedCancel)
END_MESSAGE_MAP()

namespace {
// Names come from the network: long enough to tell desks apart, short enough for the prompt's one line.
const int kShownNameChars = 64;
} // namespace

CPasswordDialog::CPasswordDialog(CWnd* parent) : CDialog(IDD_PASSWORD, parent) {}

CPasswordDialog::~CPasswordDialog() = default;

void CPasswordDialog::SetDesk(const CRemoteListenerDesk* desk) {
    m_strDesk.Empty();
    if (desk) {
        m_strDesk.Format("Desk: %s at %s:%ld", (const char*)RemotePrintableText(desk->m_name, kShownNameChars),
                         (const char*)RemotePrintableText(desk->m_address, kShownNameChars), (long)(WORD)desk->m_port);
    }
}

void CPasswordDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PASSWORD_EDIT, m_editPassword);
}

BOOL CPasswordDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PASSWORD_DESK, m_strDesk);
    m_editPassword.SetFocus();
    return FALSE;
}

void CPasswordDialog::OnBnClickedOk() {
    // Read into a buffer of our own that is wiped, never into a growing string that may leave copies behind.
    std::vector<char> text((size_t)m_editPassword.GetWindowTextLength() + 1, '\0');
    ::GetWindowTextA(m_editPassword.m_hWnd, text.data(), (int)text.size());
    m_password.Set(text.data());
    SecureZero(text.data(), text.size());
    OnOK();
}

void CPasswordDialog::OnBnClickedCancel() {
    // A cancelled prompt keeps nothing of what was typed.
    m_password.Wipe();
    OnCancel();
}
