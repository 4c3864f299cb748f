#include "app/win32/MainPageLog.h"

#include "app/win32/MainDlg.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CMainPageLog, CMainPageItem)
ON_BN_CLICKED(IDC_BACK, OnBnClickedBack)
END_MESSAGE_MAP()

CMainPageLog::CMainPageLog(CWnd* parent) : CMainPageItem(IDD_PAGE_LOG, parent) {}

CMainPageLog::~CMainPageLog() = default;

BOOL CMainPageLog::CreateLayout() {
    const DWORD fixed = XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH;
    return SetLayout(Group(0, Control(0, IDC_LOG_VIEW),
                           Group(XLM_HORZ, Control(fixed, IDC_BACK), Rect(0), Control(fixed, IDC_SAVE), -1), -1));
}

void CMainPageLog::OnBnClickedBack() {
    m_pOwner->ShowPage(m_pOwner->GetPreviousPage(), FALSE);
}
