// CMainPageLog: the log page. Its view follows the program's event log, polled once a second while the page is
// shown and brought up to date when it is shown; "Save" writes the log to a text file and "<< Back" returns to the
// page it was entered from.
#pragma once

#include "app/win32/MainPageItem.h"

class CMainPageLog : public CMainPageItem {
public:
    explicit CMainPageLog(CWnd* parent = nullptr);
    ~CMainPageLog() override;

    BOOL CreateLayout() override;
    BOOL InitPage() override;
    void OnPageShown() override;
    // Copies the log into the view and scrolls to its end: when the page is shown and the log changed since the
    // last copy, or always when forced.
    void RefreshLog(BOOL force);

    static const UINT_PTR kRefreshTimerId = 1;
    static const UINT kRefreshMs = 1000;
    // The Save dialog's filter.
    static const char* const kFileFilter;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnBnClickedBack();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnBnClickedSave();
    DECLARE_MESSAGE_MAP()

    CEdit m_logView;
    DWORD m_nLastChangeCount = 0;
};
