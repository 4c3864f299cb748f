// CStatusBar: the common status bar control docked at the bottom of its parent, with panes and a size grip.
#pragma once

#include "framework/String.h"
#include "framework/win32/Wnd.h"

#include <vector>

// Control-bar ids and styles. The CBRS_ bits describe docking; they are not window styles of the control.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_STATUS_BAR 0xE801
#define ID_SEPARATOR 0
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Pane styles: the low word is the control's own drawing type, the high bits are the bar's.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CStatusBar : public CWnd {
public:
    // The window style's high word is kept; the control docks at the bottom and has a size grip when the
    // parent has a sizing frame.
    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);

    // One pane per id; ID_SEPARATOR panes start empty, others with the string of that id. Width of a new pane:
    // a quarter of the parent's client width.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return (int)m_panes.size(); }
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;

protected:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    std::vector<Pane> m_panes;

    // Pane edges for the control: fixed panes keep their width, stretching ones share what is left.
    void UpdateParts();
    void ApplyText(int index);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
