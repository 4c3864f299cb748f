// CFileDialog: the system's Open and Save As dialogs.
#pragma once

#include "framework/win32/Wnd.h"

#include <commdlg.h>

class CFileDialog {
public:
    // filter: pairs of description and pattern separated by '|', ended by "||", e.g.
    // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||". defExt is appended to a name typed without one.
    CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the operator chose a file, IDCANCEL when the dialog was cancelled or failed.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return CString(m_fileName); }
    CString GetFileName() const;
    CString GetFileExt() const;
    // The filter as the system wants it: the '|' separators turned into NULs, ended by two NULs.
    const CString& GetFilterBuffer() const { return m_filter; }

    OPENFILENAMEA m_ofn = {};

protected:
    BOOL m_bOpenFileDialog;
    CWnd* m_pParentWnd;

private:
    CString m_filter;
    CString m_defExt;
    char m_fileName[MAX_PATH * 4] = {};
};
