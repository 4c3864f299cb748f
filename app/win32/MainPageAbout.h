// CMainPageAbout: the About page, reached from the desk list's "&About": the header picture, the version, a
// copyright line, the web link and the licence text. "<< Back" returns to the desk list.
#pragma once

#include "app/win32/ImageStatic.h"
#include "app/win32/MainPageItem.h"
#include "app/win32/XHyperLink.h"

class CMainPageAbout : public CMainPageItem {
public:
    explicit CMainPageAbout(CWnd* parent = nullptr);
    ~CMainPageAbout() override;

    BOOL CreateLayout() override;
    BOOL InitPage() override;
    void OnPageShown() override;

    static const char* const kVersion;
    static const char* const kVersionDate; // day/month/year

    CXHyperLink& GetLink() { return m_link; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnBnClickedBack();
    afx_msg void OnStnClickedCopyright();
    DECLARE_MESSAGE_MAP()

    CImageStatic m_picture;
    CXHyperLink m_link;
    CStatic m_version;
    CRichEditCtrl m_licence;
};

// Streams the "RICHTEXT" resource of that id into the view as RTF, replacing its content. A missing resource
// leaves the view as it is.
void StreamRichTextResource(CRichEditCtrl* view, UINT resourceId);
// The view's read callback: hands out the resource's bytes in the pieces the control asks for.
DWORD CALLBACK RichTextStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given);
