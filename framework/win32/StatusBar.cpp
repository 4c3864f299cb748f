/*
 * Wraps the common status bar control. m_panes is the only record of each pane's id, style, width
 * and text, so the getters read it and never the control. Each setter changes m_panes and then
 * pushes it to the window: UpdateParts sends the right edges of all parts, and ApplyText sends one
 * pane's text. OnSize recomputes the edges after every resize, and RepositionBars triggers that by
 * sending WM_SIZE to the parent's bar children.
 */
#include "framework/win32/StatusBar.h"

#include "framework/win32/WinApp.h"

BEGIN_MESSAGE_MAP(CStatusBar, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (!parent || !parent->m_hWnd) {
        return FALSE;
    }
    // Only the high word survives. With the default WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, the
    // docking bits 0x8200 in the low word are dropped and WS_CHILD | WS_VISIBLE stay.
    DWORD windowStyle = (style & 0xFFFF0000) | WS_CHILD | CCS_BOTTOM;
    if (parent->GetStyle() & WS_THICKFRAME) {
        windowStyle |= SBARS_SIZEGRIP;
    }
    CRect empty;
    // The zero rectangle is not kept: with CCS_BOTTOM the control sizes itself and places itself
    // along the bottom of the parent's client area.
    if (!CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, empty, parent, id)) {
        return FALSE;
    }
    m_panes.clear();
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    // At most 255 panes, because ApplyText puts the index in the low byte of wParam next to the
    // drawing-type bits.
    if (!m_hWnd || count < 0 || count > 255 || (count > 0 && !ids)) {
        return FALSE;
    }
    CRect client;
    if (CWnd* parent = GetParent()) {
        parent->GetClientRect(client);
    }
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        // Every new pane starts at a quarter of the parent's client width, e.g. 200 for an
        // 800-pixel parent, or 0 when there is no parent.
        Pane pane = {ids[i], SBPS_NORMAL, client.Width() / 4, CString()};
        if (ids[i] != ID_SEPARATOR) {
            char text[256] = {};
            ::LoadStringA(AfxGetResourceHandle(), ids[i], text, sizeof text);
            pane.text = text;
        }
        m_panes.push_back(pane);
    }
    // Parts are laid out before any text is sent, so every index that ApplyText sends names an
    // existing part.
    UpdateParts();
    for (int i = 0; i < count; ++i) {
        ApplyText(i);
    }
    return TRUE;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    m_panes[index].id = id;
    m_panes[index].style = style;
    // A negative width is stored as 0, so it cannot pull the following edges left in UpdateParts.
    m_panes[index].width = width < 0 ? 0 : width;
    UpdateParts();
    ApplyText(index);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index < 0 || index >= GetCount()) {
        id = style = 0;
        width = 0;
        return;
    }
    id = m_panes[index].id;
    style = m_panes[index].style;
    width = m_panes[index].width;
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[index].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    m_panes[index].style = style;
    UpdateParts();
    ApplyText(index);
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update) {
    if (index < 0 || index >= GetCount()) {
        return FALSE;
    }
    m_panes[index].text = text ? text : "";
    ApplyText(index);
    if (update && m_hWnd) {
        UpdateWindow();
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[index].text : CString();
}

void CStatusBar::ApplyText(int index) {
    if (!m_hWnd) {
        return;
    }
    const Pane& pane = m_panes[index];
    // Only the control's own drawing bits go into wParam. The bar's SBPS_DISABLED and SBPS_STRETCH
    // bits stay in m_panes.
    UINT type = pane.style & (SBT_NOBORDERS | SBT_POPOUT);
    SendMessage(SB_SETTEXTA, (WPARAM)(index | type), (LPARAM)(LPCTSTR)pane.text);
}

void CStatusBar::UpdateParts() {
    if (!m_hWnd || m_panes.empty()) {
        return;
    }
    CRect client;
    GetClientRect(client);
    int fixed = 0, stretching = 0;
    for (const Pane& pane : m_panes) {
        if (pane.style & SBPS_STRETCH) {
            ++stretching;
        } else {
            fixed += pane.width;
        }
    }
    // Example: a 401-pixel bar with panes 100 fixed, stretch, stretch, 50 fixed gives fixed 150
    // and spare 251. The stretching panes get 125 and 251 - 125 = 126, so the edges are 100, 225,
    // 351, 401. The last edge is then replaced by -1.
    int spare = client.Width() > fixed ? client.Width() - fixed : 0;
    std::vector<int> edges(m_panes.size());
    int x = 0, left = stretching;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        int width = m_panes[i].width;
        if (m_panes[i].style & SBPS_STRETCH) {
            // Each stretching pane takes an equal share; the last one also the rounding remainder.
            width = --left == 0 ? spare - (stretching - 1) * (spare / stretching) : spare / stretching;
        }
        x += width;
        edges[i] = x;
    }
    // The last pane runs to the right edge, under the grip.
    edges.back() = -1;
    SendMessage(SB_SETPARTS, (WPARAM)edges.size(), (LPARAM)edges.data());
}

void CStatusBar::OnSize(UINT, int, int) {
    // Default runs first so the control re-docks itself and GetClientRect in UpdateParts measures
    // the new width.
    Default();
    UpdateParts();
}

void CWnd::RepositionBars(UINT first, UINT last, UINT, UINT, LPRECT, LPCRECT, BOOL) {
    // Common control bars dock themselves (CCS_BOTTOM) when told their parent's size.
    CRect client;
    GetClientRect(client);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = (UINT)::GetDlgCtrlID(child);
        if (id >= first && id <= last) {
            ::SendMessageA(child, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
        }
    }
}
