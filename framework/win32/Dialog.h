// CDialog: modal dialogs with a message loop of our own, and modeless (child) dialogs; dialog data exchange.
#pragma once

#include "framework/win32/Wnd.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    BOOL m_bFailed = FALSE;
    // Marks the exchange failed; UpdateData then returns FALSE and the rest of the exchange is skipped.
    void Fail() { m_bFailed = TRUE; }
    HWND PrepareCtrl(int id);
};

// Binds a control object to the dialog's control of that id (by subclassing it) on the first exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Modeless (or child) dialog from the template.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    virtual void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* control) {
        if (control) {
            ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)control->m_hWnd, 1);
        }
    }
    void SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
    BOOL IsModal() const { return m_bInModalLoop; }

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);

protected:
    volatile BOOL m_bEndModal = FALSE;
    BOOL m_bInModalLoop = FALSE;
    int m_nModalResult = -1;

    void OnCommandOK() { OnOK(); }
    void OnCommandCancel() { OnCancel(); }
    DECLARE_MESSAGE_MAP()
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
