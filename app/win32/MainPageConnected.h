// CMainPageConnected: the connected page. It holds the desk's remote display with "&Disconnect" and the
// connection quality icon beneath it, and owns the watch window, which it links to the display at every
// connection. The other buttons of its template are hidden by the layout and do nothing.
#pragma once

#include "app/win32/DisplayWnd.h"
#include "app/win32/MainPageItem.h"
#include "watch/win32/WatchInterface.h"

class CXLMLayoutControl;

class CMainPageConnected : public CMainPageItem {
public:
    explicit CMainPageConnected(CWnd* parent = nullptr);
    ~CMainPageConnected() override;

    BOOL CreateLayout() override;
    // The display's slot has its real size only once the page is shown: its origin is placed again then.
    void OnPageShown() override;
    // Sizes the display for the mode, then starts connecting to the desk with the password.
    void SetupConnection(CRemoteListenerDesk* desk, int mode, const char* password);
    // Quality 1 (good), 2 (late), 3 (bad): the green, yellow or red icon; other values change nothing.
    void SetStatusIcon(int quality);
    // The desk announced a variable-size display: the display follows its slot from now on.
    void OnVariableSizeDisplay();

    CDisplayWnd& GetDisplay() { return m_display; }
    CWatchInterface& GetWatch() { return m_watch; }
    int GetMode() const { return m_nMode; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnBnClickedDisconnect();
    afx_msg void OnBnClickedInfo();
    afx_msg void OnBnClickedRunSpecial();
    afx_msg void OnBuildTrackingStack();
    afx_msg void OnRunSpecialCancel();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnBnClickedSendEvent();
    afx_msg void OnSendMouseLPress();
    afx_msg void OnSendMouseMPress();
    afx_msg void OnSendMouseRPress();
    afx_msg void OnBnClickedShowPanel();
    afx_msg void OnBnClickedShowWatch();
    DECLARE_MESSAGE_MAP()

    void SetDisplaySlot(int width, int height, BOOL variableSize);

    CStatic m_staticStatus;
    CButton m_buttonDisconnect;
    CDisplayWnd m_display;
    CXLMLayoutObject* m_pDisplayObject = nullptr; // the layout objects are owned by the page's layout tree
    CXLMLayoutObject* m_pInfoObject = nullptr;
    CXLMLayoutObject* m_pRunSpecialObject = nullptr;
    CXLMLayoutObject* m_pSendEventObject = nullptr;
    CXLMLayoutObject* m_pShowPanelObject = nullptr;
    CXLMLayoutObject* m_pShowWatchObject = nullptr;
    CWatchInterface m_watch;
    int m_nMode = MODE_MONITOR;
    CButton m_buttonRunSpecial;
    CButton m_buttonSendEvent;
};
