#include "app/win32/MainPageLog.h"

#include "app/LogExport.h"
#include "app/win32/MainDlg.h"
#include "app/win32/ResourceString.h"
#include "resources/resource.h"

const char* const CMainPageLog::kFileFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

BEGIN_MESSAGE_MAP(CMainPageLog, CMainPageItem)
ON_BN_CLICKED(IDC_BACK, OnBnClickedBack)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_SAVE, OnBnClickedSave)
END_MESSAGE_MAP()

CMainPageLog::CMainPageLog(CWnd* parent) : CMainPageItem(IDD_PAGE_LOG, parent) {}

CMainPageLog::~CMainPageLog() = default;

void CMainPageLog::DoDataExchange(CDataExchange* dx) {
    CMainPageItem::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOG_VIEW, m_logView);
}

BOOL CMainPageLog::CreateLayout() {
    const DWORD fixed = XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH;
    BOOL result =
        SetLayout(Group(0, Control(0, IDC_LOG_VIEW),
                        Group(XLM_HORZ, Control(fixed, IDC_BACK), Rect(0), Control(fixed, IDC_SAVE), -1), -1));
    m_nLastChangeCount = 0;
    return result;
}

BOOL CMainPageLog::InitPage() {
    BOOL result = CMainPageItem::InitPage();
    if (result) {
        RefreshLog(TRUE);
    }
    SetTimer(kRefreshTimerId, kRefreshMs);
    return result;
}

void CMainPageLog::OnPageShown() {
    CMainPageItem::OnPageShown();
    RefreshLog(FALSE);
}

void CMainPageLog::RefreshLog(BOOL force) {
    if (!m_pOwner || !m_logView.m_hWnd) {
        return;
    }
    // A hidden view is left alone: Wine lays the whole text out again at every copy, a line at a time, which a
    // busy network's log would pay for every second with nobody looking. Showing the page brings it up to date.
    if (!force && !(GetStyle() & WS_VISIBLE)) {
        return;
    }
    CLog& log = m_pOwner->GetLog();
    // Read before the copy: a line added meanwhile moves the counter again and is shown at the next tick.
    const DWORD changeCount = log.GetChangeCount();
    if (changeCount == m_nLastChangeCount && !force) {
        return;
    }
    m_nLastChangeCount = changeCount;
    CString text;
    log.GetText(text);
    m_logView.SetWindowText(text);
    m_logView.LineScroll(m_logView.GetLineCount(), 0);
}

void CMainPageLog::OnTimer(UINT_PTR id) {
    RefreshLog(FALSE);
    CMainPageItem::OnTimer(id);
}

void CMainPageLog::OnBnClickedBack() {
    m_pOwner->ShowPage(m_pOwner->GetPreviousPage(), FALSE);
}

void CMainPageLog::OnBnClickedSave() {
    if (!m_pOwner) {
        return;
    }
    // A Save dialog that asks before it replaces an existing file.
    CFileDialog dialog(FALSE, "*.txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter, this);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    CString text;
    m_pOwner->GetLog().GetText(text);
    const CString path = dialog.GetPathName();
    if (!WriteLogFile(path, text)) {
        AfxMessageBox(LoadResourceString(IDS_LOG_SAVE_FAILED) + "\n" + path, MB_OK | MB_ICONEXCLAMATION);
    }
}
