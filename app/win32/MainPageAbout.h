// CMainPageAbout: the About page, reached from the desk list's "&About": the header picture, the version, a
// copyright line, the web link and the licence text. "<< Back" returns to the desk list.
#pragma once

#include "app/win32/ImageStatic.h"
#include "app/win32/MainPageItem.h"

class CMainPageAbout : public CMainPageItem {
public:
    explicit CMainPageAbout(CWnd* parent = nullptr);
    ~CMainPageAbout() override;

    BOOL CreateLayout() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnBnClickedBack();
    DECLARE_MESSAGE_MAP()

    CImageStatic m_picture;
};
