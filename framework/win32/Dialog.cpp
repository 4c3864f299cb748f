/*
 * Runs dialogs from resource templates. DoModal creates a modeless window, disables its owner and
 * runs the framework's own message loop until EndDialog sets a flag; Create makes a dialog that
 * stays open. Both hook creation so the window is tied to this object before WM_INITDIALOG, which
 * AfxDlgProc passes to OnInitDialog. UpdateData runs DoDataExchange with a CDataExchange, and the
 * DDX_ helpers copy values between controls and members in the chosen direction, each doing
 * nothing once an earlier one has called Fail.
 */
#include "framework/win32/Dialog.h"

#include "framework/win32/WinApp.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnCommandOK)
ON_COMMAND(IDCANCEL, OnCommandCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    // Returning FALSE lets the dialog manager do its default handling; for WM_INITDIALOG the
    // returned value tells the system whether to set the default focus.
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    // The creation hook attached the object before the dialog's first message.
    CDialog* dlg = static_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    // With no attached object, TRUE still lets the system focus the first control.
    return dlg ? dlg->OnInitDialog() : TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    if (parent) {
        m_pParentWnd = parent;
    }
    // The hook is set only for this one creation and removed right after it, whether or not
    // creation succeeded.
    AfxHookWindowCreate(this);
    HWND h = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(templateId),
                                  m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!h) {
        // The hook may have set m_hWnd before creation failed; detaching it keeps the object from
        // holding the handle of a window that does not exist.
        if (m_hWnd) {
            Detach();
        }
        return FALSE;
    }
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // With no parent, the main window becomes the owner unless it is this dialog itself; the owner
    // is then raised to its top-level ancestor, so disabling it blocks the whole frame.
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != this) {
            owner = main->m_hWnd;
        }
    }
    if (owner) {
        owner = ::GetAncestor(owner, GA_ROOT);
    }
    // The owner is disabled while the dialog runs, so it takes no input meant for the dialog.
    bool reenable = owner && ::IsWindowEnabled(owner);
    // reenable records whether this call disabled the owner, so an owner that was already disabled
    // stays disabled afterwards.
    if (reenable) {
        ::EnableWindow(owner, FALSE);
    }
    m_bEndModal = FALSE;
    m_nModalResult = -1;
    // Set before creation so that an EndDialog call made from OnInitDialog only sets the flag
    // instead of calling the system EndDialog.
    m_bInModalLoop = TRUE;
    AfxHookWindowCreate(this);
    HWND h = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), owner, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (h) {
        // If OnInitDialog already ended the dialog, the window is never shown and the loop is
        // skipped.
        if (!m_bEndModal) {
            ::ShowWindow(h, SW_SHOWNORMAL);
            // The loop watches m_bEndModal; if it returns FALSE, any result that EndDialog stored
            // is replaced by -1.
            if (!AfxRunMessageLoop(&m_bEndModal)) {
                m_nModalResult = -1;
            }
        }
        // Give activation back to the owner before this window goes.
        if (reenable) {
            ::EnableWindow(owner, TRUE);
            // Cleared so that the enable after this branch does not run a second time.
            reenable = false;
        }
        if (owner && ::GetActiveWindow() == h) {
            ::SetActiveWindow(owner);
        }
        // The handle is checked first because the window may already have been destroyed.
        if (::IsWindow(h)) {
            ::DestroyWindow(h);
        }
    } else if (m_hWnd) {
        Detach();
    }
    // reenable is still set here only when creation failed, so the owner is enabled again on that
    // path too.
    if (reenable) {
        ::EnableWindow(owner, TRUE);
    }
    m_bInModalLoop = FALSE;
    return m_nModalResult;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    // Inside DoModal the dialog ends only by setting the flag, and DoModal then destroys the
    // window; outside it, the system's EndDialog is called on the window.
    if (m_bInModalLoop) {
        m_bEndModal = TRUE;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0); // wake the loop if it waits
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, result);
    }
}

BOOL CDialog::OnInitDialog() {
    // FALSE copies the members into the controls before the dialog appears.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // If validation fails, the dialog stays open.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    // TRUE copies the controls into the members and validates them; FALSE copies the members into
    // the controls.
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h) {
        // If the dialog has no control with this id, the exchange fails and null is returned.
        Fail();
    }
    return h;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A control that already has a window is not subclassed again, so repeated UpdateData calls
    // skip it.
    if (dx->m_bFailed || control.m_hWnd) {
        return;
    }
    if (!control.SubclassDlgItem((UINT)id, dx->m_pDlgWnd)) {
        dx->Fail();
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->m_bFailed ? nullptr : dx->PrepareCtrl(id);
    if (!h) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        CWnd* w = CWnd::FromHandle(h);
        w->GetWindowText(value);
    } else {
        ::SetWindowTextA(h, value);
    }
}

// When saving, "42" stores 42, while "" or "4x" fails the exchange and leaves value unchanged;
// strtol's long is cast to int.
void DDX_Text(CDataExchange* dx, int id, int& value) {
    CString text;
    if (!dx->m_bSaveAndValidate) {
        text.Format("%d", value);
    }
    DDX_Text(dx, id, text);
    if (dx->m_bSaveAndValidate && !dx->m_bFailed) {
        char* end = nullptr;
        long v = strtol(text, &end, 10);
        if (text.IsEmpty() || (end && *end)) {
            dx->Fail();
        } else {
            value = (int)v;
        }
    }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    CString text;
    if (!dx->m_bSaveAndValidate) {
        text.Format("%u", value);
    }
    DDX_Text(dx, id, text);
    if (dx->m_bSaveAndValidate && !dx->m_bFailed) {
        char* end = nullptr;
        unsigned long v = strtoul(text, &end, 10);
        // Like the int form, but text that begins with '-' fails; "-1" is rejected.
        if (text.IsEmpty() || (end && *end) || text[0] == '-') {
            dx->Fail();
        } else {
            value = (UINT)v;
        }
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->m_bFailed ? nullptr : dx->PrepareCtrl(id);
    if (!h) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        // Saving stores the button state from BM_GETCHECK, which is 0, 1, or 2 for indeterminate.
        value = (int)::SendMessageA(h, BM_GETCHECK, 0, 0);
    } else {
        ::SendMessageA(h, BM_SETCHECK, (WPARAM)value, 0);
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->m_bFailed ? nullptr : dx->PrepareCtrl(id);
    if (!h) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        // Saving stores CB_GETCURSEL's index, which is CB_ERR (-1) when nothing is selected;
        // loading passes -1 to CB_SETCURSEL to clear the selection.
        index = (int)::SendMessageA(h, CB_GETCURSEL, 0, 0);
    } else {
        ::SendMessageA(h, CB_SETCURSEL, (WPARAM)index, 0);
    }
}
