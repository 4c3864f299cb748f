/*
 * Fills the OPENFILENAMEA record once in the constructor and points it at buffers this object
 * owns. DoModal shows the Open or Save dialog, which writes the chosen path into m_fileName;
 * GetFileName and GetFileExt then cut pieces out of that path.
 */
#include "framework/win32/FileDialog.h"

#include <string.h>

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_pParentWnd(parent), m_defExt(defExt) {
    if (fileName) {
        lstrcpynA(m_fileName, fileName, (int)sizeof m_fileName);
    }
    if (filter && *filter) {
        m_filter = filter;
        // Example: "Text|*.txt" becomes "Text", NUL, "*.txt", and then gains the two NULs below.
        m_filter.Replace('|', '\0');
        // Two NULs end the list even when the filter lacks its closing "||".
        m_filter += '\0';
        m_filter += '\0';
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hInstance = ::GetModuleHandleA(nullptr);
    m_ofn.lpstrFilter = m_filter.IsEmpty() ? nullptr : m_filter.GetString();
    // Index 1 selects the first description and pattern pair.
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = (DWORD)sizeof m_fileName;
    m_ofn.lpstrDefExt = defExt ? m_defExt.GetString() : nullptr;
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (m_ofn.hwndOwner) {
        // The dialog's owner is the top-level window, which the system disables while the dialog runs.
        m_ofn.hwndOwner = ::GetAncestor(m_ofn.hwndOwner, GA_ROOT);
    }
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const {
    const char* base = m_fileName;
    // The base name starts after the last '\\', '/' or ':'; for "C:\\a\\b.txt" it is "b.txt".
    for (const char* p = m_fileName; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            base = p + 1;
        }
    }
    return CString(base);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A name with no dot gives an empty extension; "b.tar.gz" gives "gz".
    return dot < 0 ? CString() : name.Mid(dot + 1);
}
