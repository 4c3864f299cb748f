#include "app/win32/MainPageAbout.h"

#include "app/win32/MainDlg.h"
#include "app/win32/ResourceString.h"
#include "resources/resource.h"

#include <string.h>

const char* const CMainPageAbout::kVersion = "2.0.0";
const char* const CMainPageAbout::kVersionDate = "23/9/2020";

namespace {
struct RichTextReader {
    const BYTE* next;
    DWORD left;
};
} // namespace

BEGIN_MESSAGE_MAP(CMainPageAbout, CMainPageItem)
ON_BN_CLICKED(IDC_BACK, OnBnClickedBack)
ON_BN_CLICKED(IDC_COPYRIGHT, OnStnClickedCopyright)
END_MESSAGE_MAP()

CMainPageAbout::CMainPageAbout(CWnd* parent) : CMainPageItem(IDD_PAGE_ABOUT, parent) {}

CMainPageAbout::~CMainPageAbout() = default;

void CMainPageAbout::DoDataExchange(CDataExchange* dx) {
    CMainPageItem::DoDataExchange(dx);
    DDX_Control(dx, IDC_HEADER_PICTURE, m_picture);
    DDX_Control(dx, IDC_LINK, m_link);
    DDX_Control(dx, IDC_VERSION, m_version);
    DDX_Control(dx, IDC_LICENCE, m_licence);
}

BOOL CMainPageAbout::CreateLayout() {
    const DWORD fixed = XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH;
    return SetLayout(Group(0, Control(XLM_FIXED_HEIGHT, IDC_HEADER_PICTURE), Control(XLM_FIXED_HEIGHT, IDC_VERSION),
                           Control(XLM_FIXED_HEIGHT, IDC_COPYRIGHT), Control(XLM_FIXED_HEIGHT, IDC_LINK),
                           Control(0, IDC_LICENCE), Group(XLM_HORZ, Control(fixed, IDC_BACK), Rect(0), -1), -1));
}

BOOL CMainPageAbout::InitPage() {
    // When the base page fails to initialise, none of the texts are set.
    if (!CMainPageItem::InitPage()) {
        return FALSE;
    }
    CString version;
    version.Format("Version %s %s", kVersion, kVersionDate);
    m_version.SetWindowText(version);
    SetDlgItemText(IDC_COPYRIGHT, LoadResourceString(IDS_ABOUT_COPYRIGHT));
    StreamRichTextResource(&m_licence, IDR_LICENCE_RTF);
    m_link.SetURL(LoadResourceString(IDS_ABOUT_URL));
    m_link.SetWindowText(LoadResourceString(IDS_ABOUT_LINK_TEXT));
    return TRUE;
}

void CMainPageAbout::OnPageShown() {
    CMainPageItem::OnPageShown();
    // Puts the caret back at the start of the licence each time the page appears.
    m_licence.SetSel(0, 0);
}

void CMainPageAbout::OnBnClickedBack() {
    m_pOwner->ShowPage(PAGE_SELECT_DESK, FALSE);
}

// The copyright static has no notify style: this never arrives.
void CMainPageAbout::OnStnClickedCopyright() {}

void StreamRichTextResource(CRichEditCtrl* view, UINT resourceId) {
    if (!view || !view->m_hWnd) {
        return;
    }
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(resourceId), "RICHTEXT");
    if (!found) {
        return;
    }
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) {
        return;
    }
    // The reader lives on this stack frame; StreamIn calls the callback synchronously, so the
    // reader outlasts every read.
    RichTextReader reader = {(const BYTE*)::LockResource(loaded), ::SizeofResource(module, found)};
    if (!reader.next) {
        return;
    }
    EDITSTREAM stream = {};
    stream.dwCookie = (DWORD_PTR)&reader;
    stream.pfnCallback = &RichTextStreamCallback;
    view->StreamIn(SF_RTF, stream);
}

DWORD CALLBACK RichTextStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    RichTextReader* reader = (RichTextReader*)cookie;
    // A negative request counts as zero, and the copy is cut to what is left: a 100-byte resource
    // read in 64-byte pieces gives 64, then 36, then 0.
    DWORD n = wanted > 0 ? (DWORD)wanted : 0;
    if (n > reader->left) {
        n = reader->left;
    }
    memcpy(buffer, reader->next, n);
    reader->next += n;
    reader->left -= n;
    *given = (LONG)n;
    // Zero reports no error; the control ends the stream when a call gives it zero bytes.
    return 0;
}
