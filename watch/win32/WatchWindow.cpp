/*
 * Draws the watch window and turns its messages into button events. Each paint computes a layout
 * from the client width, hands the button rectangles to m_buttons, and draws the header, the mode
 * and list lines, the orange frame and the two flag buttons onto an offscreen surface. Mouse
 * messages and the 25 ms timer feed m_buttons, which calls back through Events into the virtual
 * OnButtonDown and OnButtonUp. The timer also redraws the clock when its text changes.
 */
#include "watch/win32/WatchWindow.h"

#include "foundation/XTime.h"
#include "watch/win32/XMemDC.h"

#include <cstring>

namespace {
const char kClassName[] = "WatchWindow";
const UINT_PTR kTickId = 0;
const UINT kTickMs = 25;
const COLORREF kOrange = WATCH_COLOUR_ON;
const COLORREF kBlack = 0x000000;
const COLORREF kGrey = 0x505050;
const COLORREF kWhite = 0xFFFFFF;

// Clip regions are in device units; the memory surface's window origin makes logical and device units differ.
void ClipTo(CDC* dc, const RECT& logical) {
    // LPtoDP converts both corners, the two POINTs that make up a RECT.
    RECT r = logical;
    ::LPtoDP(dc->m_hDC, (LPPOINT)&r, 2);
    CRgn rgn;
    // If the region cannot be made, the clip stays as it was.
    if (rgn.CreateRectRgn(r.left, r.top, r.right, r.bottom)) {
        dc->SelectClipRgn(&rgn);
    }
}
} // namespace

IMPLEMENT_DYNAMIC(CWatchWindow, CWnd)

BEGIN_MESSAGE_MAP(CWatchWindow, CWnd)
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CWatchWindow::CWatchWindow() : m_events(this), m_buttons(&m_events) {
    RegisterWindowClass();
}

CWatchWindow::~CWatchWindow() {
    // Destroyed here, while the messages of the dying window still reach this class.
    if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL CWatchWindow::RegisterWindowClass() {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    // Already registered: later windows reuse the class.
    if (::GetClassInfoA(instance, kClassName, &wc)) {
        return TRUE;
    }
    wc = WNDCLASSA{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // MFC's CreateEx still routes messages to the message map by hooking window creation.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // System colour index plus one, the WNDCLASS convention for a colour brush.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    return AfxRegisterClass(&wc); // raises the resource exception when it fails
}

void CWatchWindow::Create() {
    // No window, no tick: a timer on a null window would be a thread timer nobody ever kills.
    if (CreateEx(0, kClassName, "Watch", WS_OVERLAPPEDWINDOW, CRect(0, 0, 288, 378), nullptr, 0)) {
        SetTimer(kTickId, kTickMs);
    }
}

void CWatchWindow::Repaint() {
    if (IsWindow()) {
        InvalidateRect(nullptr, TRUE);
    }
}

void CWatchWindow::SetButtonLabel(int index, const char* text) {
    if (index < 0 || index >= WATCH_BUTTON_COUNT) {
        return;
    }
    // Null text is stored as an empty string.
    label[index] = text ? text : "";
    Repaint();
}

void CWatchWindow::SetButtonColour(int index, COLORREF value) {
    if (index < 0 || index >= WATCH_BUTTON_COUNT) {
        return;
    }
    colour[index] = value;
    Repaint();
}

CRect& CWatchWindow::InitRect(CRect& rect) {
    rect.SetRectEmpty();
    return rect;
}

void CWatchWindow::OnButtonDown(int, BOOL) {}

void CWatchWindow::OnButtonUp(int) {}

int CWatchWindow::GetTextHeight(CDC* dc) {
    return dc->GetTextExtent("MygX", 4).cy;
}

int CWatchWindow::GetTextWidth(CDC* dc, const char* text) {
    return text ? dc->GetTextExtent(text, (int)std::strlen(text)).cx : 0;
}

void CWatchWindow::TextOutColour(CDC* dc, int x, int y, COLORREF value, const char* text) {
    dc->SetTextColor(value);
    dc->ExtTextOut(x, y, 0, nullptr, text ? text : "", text ? (UINT)std::strlen(text) : 0, nullptr);
}

void CWatchWindow::DrawTextInRect(CDC* dc, int left, int top, int right, int bottom, COLORREF value, const char* text,
                                  int vAlign, int hAlign) {
    CRect saved;
    // GetClipBox gives logical units; ClipTo converts them again when restoring.
    dc->GetClipBox(&saved);
    RECT area = {left, top, right, bottom};
    ClipTo(dc, area);
    dc->SetBkMode(TRANSPARENT);
    POINT at = WatchPlaceText(area, GetTextWidth(dc, text), GetTextHeight(dc), vAlign, hAlign);
    TextOutColour(dc, at.x, at.y, value, text);
    ClipTo(dc, saved);
}

void CWatchWindow::OnPaint() {
    // dc is destroyed before paint, so its BitBlt reaches the window before EndPaint.
    CPaintDC paint(this);
    CXMemDC dc(&paint);
    CFont large, small;
    // Sizes are in tenths of a point: 20 pt and 17.5 pt.
    large.CreatePointFont(200, "Arial Black", &dc);
    small.CreatePointFont(175, "Arial Black", &dc);
    CFont* oldFont = dc.SelectObject(&large);

    CRect client;
    GetClientRect(&client);
    // The whole client is filled here because OnEraseBkgnd erases nothing.
    dc.FillSolidRect(&client, kBlack);
    const int w = client.Width();

    WatchLayout layout;
    WatchComputeLayout(w, &layout);
    // Renewed on each paint from the current width.
    m_buttons.SetButtonRects(layout);
    const RECT& h = layout.header;
    DrawTextInRect(&dc, h.left, h.top, h.right, h.bottom, kOrange, "Tavlo", 0, 1);
    DrawTextInRect(&dc, h.left, h.top, h.right, h.bottom, kOrange, clock, 0, 2);

    struct Item {
        int index;
        CFont* font;
        bool fill;
        COLORREF fillColour;
        const char* text;
        COLORREF textColour;
    };
    const Item before[] = {
        {WATCH_BUTTON_MODE, &small, true, kOrange, label[0], kBlack},
        {WATCH_BUTTON_PREVIOUS, &small, false, 0, label[1], kGrey},
        {WATCH_BUTTON_CURRENT, &large, false, 0, label[2], kWhite},
        {WATCH_BUTTON_NEXT, &small, false, 0, label[3], kGrey},
    };
    // The flag buttons take their fill from colour[4] and colour[5], set through SetButtonColour;
    // they are drawn after the frame, so they cover its lines.
    const Item after[] = {
        {WATCH_BUTTON_HIGHLIGHT, &small, true, colour[4], "Highlight", kWhite},
        {WATCH_BUTTON_REMDIM, &small, true, colour[5], "Rem Dim", kWhite},
    };
    auto draw = [&](const Item& item) {
        const RECT& r = layout.button[item.index];
        dc.SelectObject(item.font);
        if (item.fill) {
            dc.FillSolidRect(&r, item.fillColour);
        }
        DrawTextInRect(&dc, r.left, r.top, r.right, r.bottom, item.textColour, item.text, 0, 0);
    };
    for (const Item& item : before) {
        draw(item);
    }
    CPen pen;
    if (pen.CreatePen(PS_SOLID, 2, kOrange)) {
        CPen* oldPen = dc.SelectObject(&pen);
        dc.MoveTo(layout.frame[0].x, layout.frame[0].y);
        // Five points, four segments.
        for (int i = 1; i < 5; ++i) {
            dc.LineTo(layout.frame[i].x, layout.frame[i].y);
        }
        // The old pen goes back before pen is destroyed at the end of this block.
        dc.SelectObject(oldPen);
    }
    for (const Item& item : after) {
        draw(item);
    }
    // Restored before large and small, declared after dc, are destroyed.
    dc.SelectObject(oldFont);
}

BOOL CWatchWindow::OnEraseBkgnd(CDC*) {
    // FALSE leaves the background unerased; OnPaint fills the client itself.
    return FALSE;
}

void CWatchWindow::OnLButtonDown(UINT, CPoint point) {
    m_buttons.Press(point);
}

void CWatchWindow::OnLButtonUp(UINT, CPoint) {
    m_buttons.Release();
}

void CWatchWindow::OnTimer(UINT_PTR) {
    // m_buttons gets a tick every 25 ms.
    m_buttons.Tick();
    const CXTime now = CXTime::GetCurrentTime();
    CString text = WatchFormatClock(now.GetHour(), now.GetMinute());
    // The text comes from hour and minute only, so the clock causes a repaint only when those
    // change, not on every tick.
    if (text != clock) {
        clock = text;
        Repaint();
    }
}
