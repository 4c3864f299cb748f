/*
 * Implements the resizable top-level dialog. OnInitDialog adds the thick frame and status bar;
 * InitLayout then hands the tree to m_root, measures it and uses XLMFitWindow to place the window
 * from the saved placement, the work area and the tree's limits. After that, WM_SIZE lays the tree
 * out in the client area less the margins and records the window rectangle. WM_GETMINMAXINFO turns
 * the limits into tracking sizes, and WM_DESTROY writes the rectangle to the profile if a size or
 * move changed it.
 */
#include "layout/win32/XLMDialog.h"

#include "layout/XLMPlacement.h"

namespace {
const char kSection[] = "XLMData";
}

BEGIN_MESSAGE_MAP(CXLMDialog, CDialog)
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_GETMINMAXINFO()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CXLMDialog::CXLMDialog(UINT nIDTemplate, CWnd* pParent, int, bool bResizable)
    : CDialog(nIDTemplate, pParent), m_bResizable(bResizable) {}

CXLMDialog::~CXLMDialog() = default;

BOOL CXLMDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_bResizable) {
        // The frame is recalculated at once: InitLayout fits the window by its client area, which a frame
        // changed later would shrink under the tree's minimum.
        ModifyStyle(0, WS_THICKFRAME, SWP_FRAMECHANGED);
        // The root keeps room for the bar: its Layout ends the tree m_nStatusBarHeight above the
        // bottom, and its AskMinMax adds that height to both limits.
        m_root.SetStatusBar(TRUE);
        if (m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR)) {
            static const UINT indicators[] = {ID_SEPARATOR};
            m_wndStatusBar.SetIndicators(indicators, 1);
            m_wndStatusBar.SetPaneText(0, "");
            m_wndStatusBar.SetPaneStyle(0, SBPS_STRETCH | SBPS_NOBORDERS);
            // The bar is docked now so that its window rectangle has its real height before that
            // height is read.
            RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposDefault, nullptr, nullptr, TRUE);
            // The bar's height follows its font; the tree must end above it, and the minimum size include it.
            CRect bar;
            m_wndStatusBar.GetWindowRect(bar);
            m_root.SetStatusBarHeight(bar.Height());
        } else {
            AfxMessageBox("Error - Statusbar", MB_OK);
        }
    }
    return TRUE;
}

RECT CXLMDialog::ClientLessMargins() const {
    RECT rc;
    GetClientRect(&rc);
    rc.left += m_nMarginX;
    rc.right -= m_nMarginX;
    rc.top += m_nMarginY;
    rc.bottom -= m_nMarginY;
    return rc;
}

BOOL CXLMDialog::InitLayout(const char* name, CXLMLayoutObject* tree) {
    // A NULL name turns off both loading and saving, because LoadWindowPos and SaveWindowPos test
    // m_bSavePlacement.
    m_bSavePlacement = name != nullptr;
    m_strName = name ? name : "";
    if (!m_root.SetChild(tree)) {
        return FALSE;
    }
    // Attach comes before AskMinMax because controls read their original sizes from their windows
    // in Attach, and the measurement uses those sizes.
    m_root.Attach(this);
    m_root.AskMinMax();
    RECT client = ClientLessMargins(), window;
    GetWindowRect(&window);
    RECT saved, workArea;
    BOOL haveSaved = LoadWindowPos(&saved);
    BOOL haveWorkArea = ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    BOOL changed = XLMFitWindow(&window, &client, haveSaved ? &saved : nullptr, haveWorkArea ? &workArea : nullptr,
                                m_root.GetMinMax());
    m_root.Layout(&client, FALSE);
    m_rcWindow = window;
    // The window moves only when fitting changed something; the client area is then read back from
    // the real window, since the frame decides the actual client size.
    if (changed) {
        MoveWindow(&window, TRUE);
        client = ClientLessMargins();
        m_root.Layout(&client, FALSE);
    }
    return TRUE;
}

void CXLMDialog::RecalcLayout() {
    m_root.AskMinMax();
    RECT client = ClientLessMargins(), window;
    GetWindowRect(&window);
    // The client area is brought into the new limits, and the window's right and bottom edges move
    // by the same amount, so the top-left corner stays put.
    BOOL changed = XLMApplyLimits(&window, &client, m_root.GetMinMax());
    m_root.Layout(&client, FALSE);
    if (changed) {
        // The WM_SIZE that follows lays out again and records the new rectangle.
        MoveWindow(&window, TRUE);
    }
}

CString CXLMDialog::ProfileKey(const char* edge) const {
    // For the name "Main" and the edge "_Left", the key is XLMDLG_Main_Left.
    CString key("XLMDLG_");
    key += m_strName;
    key += edge;
    return key;
}

BOOL CXLMDialog::LoadWindowPos(RECT* prc) {
    CWinApp* app = AfxGetApp();
    if (!m_bSavePlacement || !app || !prc) {
        return FALSE;
    }
    // A missing top entry reads as XLM_NO_POSITION and fails XLMIsValidPlacement, as does an empty
    // rectangle, so the caller gets FALSE.
    prc->left = (int)app->GetProfileInt(kSection, ProfileKey("_Left"), XLM_NO_POSITION);
    prc->top = (int)app->GetProfileInt(kSection, ProfileKey("_Top"), XLM_NO_POSITION);
    prc->right = (int)app->GetProfileInt(kSection, ProfileKey("_Right"), XLM_NO_POSITION);
    prc->bottom = (int)app->GetProfileInt(kSection, ProfileKey("_Bottom"), XLM_NO_POSITION);
    return XLMIsValidPlacement(*prc);
}

void CXLMDialog::SaveWindowPos(const RECT* prc) {
    CWinApp* app = AfxGetApp();
    if (!m_bSavePlacement || !app || !prc) {
        return;
    }
    app->WriteProfileInt(kSection, ProfileKey("_Left"), prc->left);
    app->WriteProfileInt(kSection, ProfileKey("_Top"), prc->top);
    app->WriteProfileInt(kSection, ProfileKey("_Right"), prc->right);
    app->WriteProfileInt(kSection, ProfileKey("_Bottom"), prc->bottom);
}

void CXLMDialog::SaveWindowPos() {
    SaveWindowPos(&m_rcWindow);
    // The flag is cleared so that OnDestroy writes nothing more unless the window is moved or
    // resized after this call.
    m_bPlacementChanged = FALSE;
}

void CXLMDialog::RestoreWindowPos() {
    RECT rc;
    if (LoadWindowPos(&rc)) {
        // RecalcLayout then brings the saved rectangle into the tree's limits; unlike InitLayout,
        // the rectangle is not shifted into the work area.
        MoveWindow(&rc, TRUE);
        RecalcLayout();
    }
}

void CXLMDialog::SetMargins(int cx, int cy) {
    if (cx >= 0) {
        m_nMarginX = cx;
    }
    if (cy >= 0) {
        m_nMarginY = cy;
    }
}

void CXLMDialog::OnSize(UINT nType, int cx, int cy) {
    Default();
    // A minimised window keeps its last normal placement.
    if ((cx == 0 && cy == 0) || !IsWindow() || nType == SIZE_MINIMIZED || IsIconic()) {
        return;
    }
    // The rectangle is recorded for OnDestroy; a minimised window returned above, so the last
    // normal rectangle is kept.
    GetWindowRect(&m_rcWindow);
    m_root.AskMinMax();
    RECT client = ClientLessMargins();
    m_root.Layout(&client, FALSE);
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposDefault, nullptr, nullptr, TRUE);
    m_bPlacementChanged = TRUE;
}

void CXLMDialog::OnMove(int, int) {
    Default();
    if (IsIconic()) {
        return;
    }
    GetWindowRect(&m_rcWindow);
    m_bPlacementChanged = TRUE;
}

void CXLMDialog::OnGetMinMaxInfo(MINMAXINFO* pMMI) {
    RECT client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    if (client.right - client.left <= 0 && client.bottom - client.top <= 0) {
        return;
    }
    m_root.AskMinMax();
    // The full client rectangle is passed, because XLMTrackSizes adds the margins and the frame
    // itself; when it returns FALSE it leaves pMMI at the defaults.
    XLMTrackSizes(window, client, m_root.GetMinMax(), &pMMI->ptMinTrackSize, &pMMI->ptMaxTrackSize);
}

BOOL CXLMDialog::OnEraseBkgnd(CDC* pDC) {
    if (m_root.EraseBackground(pDC)) {
        return TRUE;
    }
    return CDialog::OnEraseBkgnd(pDC);
}

void CXLMDialog::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    m_root.OnVScroll(nSBCode, nPos, pScrollBar);
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CXLMDialog::OnDestroy() {
    // Only a size or move since InitLayout or the last SaveWindowPos() causes a write, so a dialog
    // that is merely opened and closed writes nothing.
    if (m_bPlacementChanged) {
        SaveWindowPos(&m_rcWindow);
    }
    CDialog::OnDestroy();
}
