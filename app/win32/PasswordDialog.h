// CPasswordDialog: the "Enter Password" prompt for a passworded desk. It names the desk that asks, and keeps
// the typed password only when the operator confirms with OK, in memory that is wiped when the dialog goes.
#pragma once

#include "display/SecretText.h"
#include "framework/win32/Afx.h"

class CRemoteListenerDesk;

class CPasswordDialog : public CDialog {
public:
    explicit CPasswordDialog(CWnd* parent = nullptr);
    ~CPasswordDialog() override;

    // Shows the desk's name and address in the prompt; call before DoModal.
    void SetDesk(const CRemoteListenerDesk* desk);
    // The password confirmed with OK; empty otherwise.
    const char* GetPassword() const { return m_password.GetText(); }

    CSecretText m_password;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBnClickedOk();
    afx_msg void OnBnClickedCancel();
    DECLARE_MESSAGE_MAP()

    CEdit m_editPassword;
    CString m_strDesk;
};
