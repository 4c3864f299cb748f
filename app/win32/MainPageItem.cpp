/*
 * Supplies the page defaults: CreatePage creates the window, then the layout, then the fill, and
 * stops at the first failure, while every other hook does nothing.
 */
#include "app/win32/MainPageItem.h"

#include "app/win32/MainDlg.h"

CMainPageItem::CMainPageItem(UINT templateId, CWnd* parent)
    : CXLMChildDialog(templateId, parent), m_nTemplateId(templateId) {}

BOOL CMainPageItem::CreatePage(CMainDlg* owner) {
    m_pOwner = owner;
    if (!Create(m_nTemplateId, owner)) {
        return FALSE;
    }
    if (!CreateLayout()) {
        return FALSE;
    }
    return InitPage();
}

void CMainPageItem::OnEnterPage() {}
void CMainPageItem::OnPageShown() {}
void CMainPageItem::OnLeavePage() {}
BOOL CMainPageItem::InitPage() {
    return TRUE;
}
void CMainPageItem::OnListenerEvent(UINT, CRemoteListenerDesk*) {}

void CMainPageItem::OnCancel() {
    // Does nothing until CreatePage has set the owner.
    if (m_pOwner) {
        m_pOwner->SendMessage(WM_COMMAND, IDCANCEL);
    }
}
