/*
 * Keeps a list view in step with the listener's desk records and turns its selection into Connect
 * and Remove. Each row stores its record's pointer as item data, and the listener's events rebuild
 * or drop that row while the list's drawing is held until a posted message resumes it. Connect
 * makes sure the record is still listed before and after the password prompt, whose message loop
 * lets events delete it. Add and Remove edit manual desks through the listener and then save them
 * to the profile.
 */
#include "app/win32/MainPageSelectDesk.h"

#include "app/ManualEntries.h"
#include "app/win32/AddDeskDlg.h"
#include "app/win32/AppProfileStore.h"
#include "app/win32/MainDlg.h"
#include "app/win32/PasswordDialog.h"
#include "resources/resource.h"

namespace {
// Posted to the page itself once its desk list's drawing is held.
const UINT WM_RESUME_LIST_REDRAW = WM_APP + 1;
} // namespace

BEGIN_MESSAGE_MAP(CMainPageSelectDesk, CMainPageItem)
ON_BN_CLICKED(IDC_ABOUT, OnBnClickedAbout)
ON_BN_CLICKED(IDC_CONNECT, OnBnClickedConnect)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_DESK_LIST, OnLvnItemchangedList)
ON_NOTIFY(NM_DBLCLK, IDC_DESK_LIST, OnNMDblclkList)
ON_BN_CLICKED(IDC_INFO, OnBnClickedInfo)
ON_BN_CLICKED(IDC_ADD, OnBnClickedAdd)
ON_BN_CLICKED(IDC_REMOVE, OnBnClickedRemove)
ON_MESSAGE(WM_RESUME_LIST_REDRAW, OnResumeListRedraw)
END_MESSAGE_MAP()

namespace {
const DWORD kFixed = XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH;
// Inserting at this index appends the row.
const int kAppendRow = 9999999;
} // namespace

CMainPageSelectDesk::CMainPageSelectDesk(CWnd* parent) : CMainPageItem(IDD_PAGE_SELECT_DESK, parent) {}

CMainPageSelectDesk::~CMainPageSelectDesk() = default;

void CMainPageSelectDesk::DoDataExchange(CDataExchange* dx) {
    CMainPageItem::DoDataExchange(dx);
    DDX_Control(dx, IDC_MODE, m_comboMode);
    DDX_Control(dx, IDC_HEADER_PICTURE, m_picture);
    DDX_Control(dx, IDC_DESK_LIST, m_listDesks);
    DDX_Control(dx, IDC_CONNECT, m_buttonConnect);
    DDX_Control(dx, IDC_ABOUT, m_buttonAbout);
    DDX_Control(dx, IDC_REMOVE, m_buttonRemove);
}

BOOL CMainPageSelectDesk::CreateLayout() {
    BOOL result =
        SetLayout(Group(0, Control(XLM_FIXED_HEIGHT, IDC_HEADER_PICTURE), Control(XLM_FIXED_HEIGHT, IDC_SELECT_TEXT),
                        Control(0, IDC_DESK_LIST),
                        Group(XLM_HORZ, Control(kFixed, IDC_ABOUT), Control(kFixed, IDC_INFO), Control(kFixed, IDC_ADD),
                              Control(kFixed, IDC_REMOVE), Rect(0), Control(kFixed, IDC_MODE_LABEL),
                              Control(kFixed, IDC_MODE), Control(kFixed, IDC_CONNECT), -1),
                        -1));

    m_comboMode.ResetContent();
    m_comboMode.InsertString(0, "Monitor");
    m_comboMode.SetItemData(0, MODE_MONITOR);
    m_comboMode.InsertString(1, "Vornel Remote");
    m_comboMode.SetItemData(1, MODE_VORNEL_REMOTE);
    m_comboMode.SetCurSel(0);

    m_listDesks.SetExtendedStyle(m_listDesks.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_buttonConnect.EnableWindow(FALSE);

    // These are hidden from the layout, so the mode selector keeps the Monitor selection made
    // above.
    for (UINT id : {IDC_INFO, IDC_MODE_LABEL, IDC_MODE}) {
        if (CXLMLayoutObject* object = FindControl(id)) {
            object->SetVisible(FALSE);
        }
    }
    // This runs on the owner that CreatePage set. InitPage, which CreatePage calls next, clears
    // the rows and lists every record of the listener afresh.
    LoadManualEntries();
    return result;
}

BOOL CMainPageSelectDesk::InitPage() {
    if (!CMainPageItem::InitPage()) {
        return FALSE;
    }
    HoldListRedraw();
    m_listDesks.DeleteAllItems();
    // DeleteColumn fails once no column is left, so the loop removes them all and InitPage can run
    // again without doubling the columns.
    while (m_listDesks.DeleteColumn(0)) {
    }
    m_listDesks.InsertColumn(0, "Name", LVCFMT_LEFT, 150, 0);
    m_listDesks.InsertColumn(1, "Address", LVCFMT_LEFT, 150, 1);
    m_listDesks.InsertColumn(2, "Password", LVCFMT_LEFT, 80, 2);
    for (CRemoteListenerDesk* desk = m_pOwner->GetListener().GetFirstDesk(); desk; desk = desk->GetNextDesk()) {
        AddDeskToList(desk);
    }
    return TRUE;
}

void CMainPageSelectDesk::OnListenerEvent(UINT code, CRemoteListenerDesk* desk) {
    CMainPageItem::OnListenerEvent(code, desk);
    switch (code) {
    case LISTENER_DESK_ADDED:
        AddDeskToList(desk);
        break;
    case LISTENER_DESK_REMOVED:
        // Clearing the prompt's record lets OnBnClickedConnect see that the record was removed
        // while its prompt was open.
        if (desk == m_pPromptDesk) {
            m_pPromptDesk = nullptr;
        }
        RemoveDeskFromList(desk);
        break;
    case LISTENER_DESK_CHANGED:
        RemoveDeskFromList(desk);
        AddDeskToList(desk);
        break;
    default:
        break;
    }
}

void CMainPageSelectDesk::AddDeskToList(CRemoteListenerDesk* desk) {
    // Any existing row for the record goes first, so a record never gets two rows; a changed
    // record's row moves to the end.
    RemoveDeskFromList(desk);
    HoldListRedraw();
    int row = m_listDesks.InsertItem(kAppendRow, desk->m_name);
    if (row >= 0) {
        CString address;
        // Only the low 16 bits of the port are shown: a value of 0x10050 prints as 80.
        address.Format("%s:%ld", (const char*)desk->m_address, (long)(WORD)desk->m_port);
        // The pointer is never read through from the row; FindSelectedDesk checks it against the
        // listener's list first.
        m_listDesks.SetItemData(row, (DWORD_PTR)desk);
        m_listDesks.SetItemText(row, 0, desk->m_name);
        m_listDesks.SetItemText(row, 1, address);
        m_listDesks.SetItemText(row, 2, desk->m_passworded ? "Yes" : "No");
    }
    ApplySelectionRule();
}

void CMainPageSelectDesk::RemoveDeskFromList(CRemoteListenerDesk* desk) {
    // The first row from the top that carries the record.
    int row = m_listDesks.FindItemByData((DWORD_PTR)desk);
    // An unlisted record changes nothing, but the selection rule still runs.
    if (row < 0) {
        ApplySelectionRule();
        return;
    }
    HoldListRedraw();
    // Deleting the selected row would disable both buttons and the selection rule enable them again at once;
    // Wine repaints a button at once for each change, so the buttons follow the item changes after the rule.
    m_bItemChangesHeld = TRUE;
    m_bItemChangedMeanwhile = FALSE;
    m_listDesks.DeleteItem(row);
    ApplySelectionRule();
    m_bItemChangesHeld = FALSE;
    // Example: deleting the selected second of three rows leaves none selected, the rule selects
    // row 0, and this single call then enables Connect and Remove.
    if (m_bItemChangedMeanwhile) {
        FollowSelection();
    }
}

void CMainPageSelectDesk::HoldListRedraw() {
    // There is one hold per queued resume message, and later changes join it; before the list
    // window exists, nothing is held.
    if (m_listRedrawHeld || !m_listDesks.m_hWnd) {
        return;
    }
    // Drawing goes off only once the resume message is queued, so it cannot stay off with no
    // message to end it.
    if (PostMessage(WM_RESUME_LIST_REDRAW)) {
        m_listDesks.SendMessage(WM_SETREDRAW, FALSE);
        m_listRedrawHeld = TRUE;
    }
}

LRESULT CMainPageSelectDesk::OnResumeListRedraw(WPARAM, LPARAM) {
    // A resume without a hold does nothing; one invalidate repaints every change made while
    // drawing was off.
    if (m_listRedrawHeld) {
        m_listRedrawHeld = FALSE;
        m_listDesks.SendMessage(WM_SETREDRAW, TRUE);
        m_listDesks.Invalidate();
    }
    return 0;
}

void CMainPageSelectDesk::ApplySelectionRule() {
    // Whenever rows exist and none is selected, row 0 is selected. Connect follows the selection
    // here, while Remove is left to FollowSelection.
    if (m_listDesks.GetItemCount() > 0 && m_listDesks.GetSelectedCount() == 0) {
        m_listDesks.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    }
    m_buttonConnect.EnableWindow(m_listDesks.GetSelectedCount() > 0);
}

BOOL CMainPageSelectDesk::IsListed(const CRemoteListenerDesk* desk) const {
    // This compares addresses only and never reads through desk, so a row whose record has been
    // deleted yields FALSE.
    for (CRemoteListenerDesk* d = m_pOwner->GetListener().GetFirstDesk(); d; d = d->GetNextDesk()) {
        if (d == desk) {
            return TRUE;
        }
    }
    return FALSE;
}

CRemoteListenerDesk* CMainPageSelectDesk::FindSelectedDesk() {
    if (m_listDesks.GetSelectedCount() == 0) {
        return nullptr;
    }
    int row = m_listDesks.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        return nullptr;
    }
    // The row's pointer is only compared until a record of the list matches it.
    auto* desk = reinterpret_cast<CRemoteListenerDesk*>(m_listDesks.GetItemData(row));
    return IsListed(desk) ? desk : nullptr;
}

void CMainPageSelectDesk::OnBnClickedConnect() {
    CRemoteListenerDesk* desk = FindSelectedDesk();
    if (!desk) {
        return;
    }
    // The prompt is built for every desk, so an unpassworded desk is connected with the prompt's
    // empty password.
    CPasswordDialog prompt;
    if (desk->m_passworded) {
        prompt.SetDesk(desk);
        m_pPromptDesk = desk;
        INT_PTR result = prompt.DoModal();
        // The prompt's message loop keeps the listener running: the desk may have gone meanwhile.
        bool removed = m_pPromptDesk != desk;
        m_pPromptDesk = nullptr;
        if (result != IDOK || removed) {
            return;
        }
    }
    int mode = (int)m_comboMode.GetItemData(m_comboMode.GetCurSel());
    // The record must still be in the listener's list right before it is handed to the owner.
    if (!IsListed(desk)) {
        return;
    }
    // The password points into the prompt, which lives only until this method returns.
    m_pOwner->ConnectToDesk(desk, mode, prompt.GetPassword());
}

void CMainPageSelectDesk::OnNMDblclkList(NMHDR*, LRESULT* result) {
    OnBnClickedConnect();
    *result = 0;
}

void CMainPageSelectDesk::OnBnClickedAdd() {
    CAddDeskDlg dialog;
    dialog.m_pListener = &m_pOwner->GetListener();
    // The manual entries are saved whatever the dialog's result.
    dialog.DoModal();
    SaveManualEntries();
}

void CMainPageSelectDesk::OnBnClickedRemove() {
    CRemoteListenerDesk* desk = FindSelectedDesk();
    // Discovered desks, and a selection whose record is gone, are never removed.
    if (!desk || desk->m_autoDiscovered) {
        return;
    }
    m_pOwner->GetListener().RemoveDesk(desk);
    SaveManualEntries();
}

void CMainPageSelectDesk::OnBnClickedAbout() {
    m_pOwner->ShowPage(PAGE_ABOUT, FALSE);
}

void CMainPageSelectDesk::OnBnClickedInfo() {
    m_pOwner->ShowPage(PAGE_LOG, FALSE);
}

void CMainPageSelectDesk::OnLvnItemchangedList(NMHDR*, LRESULT* result) {
    // A row is being deleted: the change is noted, and RemoveDeskFromList makes the buttons follow
    // once afterwards.
    if (m_bItemChangesHeld) {
        m_bItemChangedMeanwhile = TRUE;
    } else {
        FollowSelection();
    }
    *result = 0;
}

void CMainPageSelectDesk::FollowSelection() {
    BOOL selected = m_listDesks.GetSelectedCount() > 0;
    m_buttonConnect.EnableWindow(selected);
    m_buttonRemove.EnableWindow(selected);
}

void CMainPageSelectDesk::LoadManualEntries() {
    CAppProfileStore profile;
    ::LoadManualEntries(profile, m_pOwner->GetListener());
}

void CMainPageSelectDesk::SaveManualEntries() {
    CAppProfileStore profile;
    ::SaveManualEntries(profile, m_pOwner->GetListener());
}
