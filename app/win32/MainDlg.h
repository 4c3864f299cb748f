// CMainDlg: the program's main window. It owns the desk listener and the event log, and shows one of its four
// pages at a time as the children of a card group, so the window takes the size limits of the page shown.
#pragma once

#include "app/win32/Listener.h"
#include "app/win32/MainPageItem.h"
#include "foundation/Log.h"
#include "layout/win32/XLMDialog.h"

class CMainDlg : public CXLMDialog {
public:
    explicit CMainDlg(CWnd* parent = nullptr, WORD discoveryPort = CRemoteListener::kDiscoveryPort);
    ~CMainDlg() override;

    BOOL OnInitDialog() override;
    // Makes page index (0 to PAGE_NONE) current; switching to the current page again needs force.
    void ShowPage(UINT index, BOOL force);
    void ConnectToDesk(CRemoteListenerDesk* desk, int mode, const char* password);
    // The listener event for every page that exists, in index order.
    void NotifyPages(UINT code, CRemoteListenerDesk* desk);

    CListener& GetListener() { return m_listener; }
    CLog& GetLog() { return m_log; }
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPreviousPage() const { return m_nPreviousPage; }
    CMainPageItem* GetPage(UINT index) const { return index < PAGE_COUNT ? m_pages[index] : nullptr; }

protected:
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    DECLARE_MESSAGE_MAP()

    HICON m_hIcon = nullptr;
    CMainPageItem* m_pages[PAGE_COUNT] = {};
    CXLMLayoutObject* m_pPageSelector = nullptr; // owned by the layout root
    UINT m_nCurrentPage = PAGE_NONE;
    UINT m_nPreviousPage = PAGE_NONE;
    // Declared in this order so the log goes before the listener (the pages, which use both, go first).
    CListener m_listener;
    CLog m_log;
};
