#include "app/win32/MainPageAbout.h"

#include "app/win32/MainDlg.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CMainPageAbout, CMainPageItem)
ON_BN_CLICKED(IDC_BACK, OnBnClickedBack)
END_MESSAGE_MAP()

CMainPageAbout::CMainPageAbout(CWnd* parent) : CMainPageItem(IDD_PAGE_ABOUT, parent) {}

CMainPageAbout::~CMainPageAbout() = default;

void CMainPageAbout::DoDataExchange(CDataExchange* dx) {
    CMainPageItem::DoDataExchange(dx);
    DDX_Control(dx, IDC_HEADER_PICTURE, m_picture);
}

BOOL CMainPageAbout::CreateLayout() {
    const DWORD fixed = XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH;
    return SetLayout(Group(0, Control(XLM_FIXED_HEIGHT, IDC_HEADER_PICTURE), Control(XLM_FIXED_HEIGHT, IDC_VERSION),
                           Control(XLM_FIXED_HEIGHT, IDC_COPYRIGHT), Control(XLM_FIXED_HEIGHT, IDC_LINK),
                           Control(0, IDC_LICENCE), Group(XLM_HORZ, Control(fixed, IDC_BACK), Rect(0), -1), -1));
}

void CMainPageAbout::OnBnClickedBack() {
    m_pOwner->ShowPage(PAGE_SELECT_DESK, FALSE);
}
