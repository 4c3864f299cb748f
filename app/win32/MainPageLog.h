// CMainPageLog: the log page with the program's event log. "<< Back" returns to the page it was entered from.
#pragma once

#include "app/win32/MainPageItem.h"

class CMainPageLog : public CMainPageItem {
public:
    explicit CMainPageLog(CWnd* parent = nullptr);
    ~CMainPageLog() override;

    BOOL CreateLayout() override;

protected:
    afx_msg void OnBnClickedBack();
    DECLARE_MESSAGE_MAP()
};
