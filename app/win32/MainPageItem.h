// CMainPageItem: the base of the main dialog's four pages. A page is a child dialog created from its template
// by CreatePage, which then builds its layout (CreateLayout) and fills it (InitPage). The main dialog calls the
// enter, shown and leave operations around each page switch, and hands every listener event to every page.
#pragma once

#include "layout/win32/XLMChildDialog.h"

class CMainDlg;
class CRemoteListenerDesk;

// Page indices: the index in the main dialog's page array and the child index in its card group.
enum : UINT {
    PAGE_ABOUT = 0,
    PAGE_SELECT_DESK = 1,
    PAGE_CONNECTED = 2,
    PAGE_LOG = 3,
    PAGE_NONE = 4, // no page is current
};
const UINT PAGE_COUNT = 4;

// Listener events, raised with the desk record concerned.
const UINT LISTENER_DESK_ADDED = 0x1000;   // after the record joined the listener's list
const UINT LISTENER_DESK_REMOVED = 0x1001; // before the record is deleted; it is still valid during the event
const UINT LISTENER_DESK_CHANGED = 0x1002; // after an announcement changed the record's data

// Connection modes and the mode selector's item data.
const int MODE_MONITOR = 0;
const int MODE_VORNEL_REMOTE = 1;

class CMainPageItem : public CXLMChildDialog {
public:
    CMainPageItem(UINT templateId, CWnd* parent);

    // Creates the page's window as a child of owner, then CreateLayout, then InitPage; FALSE at the first step
    // that fails.
    BOOL CreatePage(CMainDlg* owner);

    virtual void OnEnterPage();
    virtual void OnPageShown();
    virtual void OnLeavePage();
    virtual BOOL InitPage();
    virtual BOOL CreateLayout() = 0;
    virtual void OnListenerEvent(UINT code, CRemoteListenerDesk* desk);

    CMainDlg* GetOwnerDialog() const { return m_pOwner; }

protected:
    // Cancel that reaches a page is the main dialog's: it ends the program, never the page alone. A multiline view
    // in a dialog (the licence, the log) turns Escape into closing its dialog, which is the page.
    void OnCancel() override;

    CMainDlg* m_pOwner = nullptr;
    UINT m_nTemplateId;
};
