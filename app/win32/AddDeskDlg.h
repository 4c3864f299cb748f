// CAddDeskDlg: the "Add Desk" dialog. It asks for a desk's name, address and whether it asks for a password,
// and hands the desk to the listener as a manual desk on OK. Its port selector is hidden: every desk added by
// hand uses the "Normal" display port 8811. Nothing typed is validated.
#pragma once

#include "framework/win32/Afx.h"

class CRemoteListenerCore;

class CAddDeskDlg : public CDialog {
public:
    static const DWORD kNormalPort = 8811;

    explicit CAddDeskDlg(CWnd* parent = nullptr);
    ~CAddDeskDlg() override;

    // Receives the new desk; set by the caller before DoModal.
    CRemoteListenerCore* m_pListener = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnBnClickedCancel();
    afx_msg void OnBnClickedOk();
    DECLARE_MESSAGE_MAP()

    CEdit m_editName;
    CEdit m_editAddress;
    CComboBox m_comboPort;
    CComboBox m_comboPassworded;
    CStatic m_staticPort;
};
