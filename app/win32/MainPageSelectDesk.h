// CMainPageSelectDesk: the desk list page, shown at start and after every disconnect. One row per record of the
// listener's desk list (discovered and manual alike), kept in step by the listener's events; Connect (with the
// password prompt for a passworded desk), Add and Remove of manual desks, kept in "Manual Entries".
#pragma once

#include "app/win32/ImageStatic.h"
#include "app/win32/MainPageItem.h"

class CMainPageSelectDesk : public CMainPageItem {
public:
    explicit CMainPageSelectDesk(CWnd* parent = nullptr);
    ~CMainPageSelectDesk() override;

    BOOL CreateLayout() override;
    BOOL InitPage() override;
    void OnListenerEvent(UINT code, CRemoteListenerDesk* desk) override;

    void AddDeskToList(CRemoteListenerDesk* desk);
    void RemoveDeskFromList(CRemoteListenerDesk* desk);
    void LoadManualEntries();
    void SaveManualEntries();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnBnClickedConnect();
    afx_msg void OnNMDblclkList(NMHDR* header, LRESULT* result);
    afx_msg void OnBnClickedAdd();
    afx_msg void OnBnClickedRemove();
    afx_msg void OnBnClickedAbout();
    afx_msg void OnBnClickedInfo();
    afx_msg void OnLvnItemchangedList(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnResumeListRedraw(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    // The record of the first selected row, if it is still in the listener's list; NULL otherwise.
    CRemoteListenerDesk* FindSelectedDesk();
    BOOL IsListed(const CRemoteListenerDesk* desk) const;
    void ApplySelectionRule();
    // Connect and Remove enabled exactly when a row is selected.
    void FollowSelection();
    // Wine's list view paints itself at once for every row inserted or deleted while it draws, at about the cost
    // of painting the whole list: rows change with drawing off, and drawing comes back (one repaint) once the
    // messages queued meanwhile, such as the rest of a burst of announcements, have been handled.
    void HoldListRedraw();

    CComboBox m_comboMode;
    CImageStatic m_picture;
    CListCtrl m_listDesks;
    CButton m_buttonConnect;
    CButton m_buttonAbout;
    CButton m_buttonRemove;
    // The desk whose password prompt is open; its removed event clears it, so a record deleted meanwhile (and
    // perhaps a new one made at the same address) is never connected to.
    CRemoteListenerDesk* m_pPromptDesk = nullptr;
    // Drawing of the desk list is off until the posted resume message arrives.
    BOOL m_listRedrawHeld = FALSE;
    // While a row is deleted, item changes are noted and the buttons follow them once afterwards.
    BOOL m_bItemChangesHeld = FALSE;
    BOOL m_bItemChangedMeanwhile = FALSE;
};
