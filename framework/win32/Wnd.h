// CWnd: a window object bound to an HWND, with message maps.
//
// Every window made or subclassed through CWnd runs AfxWndProc, which finds the object in the HWND map and
// hands the message to its virtual WindowProc. WindowProc walks the class's message map, then its bases'
// maps; what no entry handles goes to DefWindowProc, which calls the window's original procedure.
// Control notifications (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM...) are first offered to the
// control's own object as reflected messages (ON_NOTIFY_REFLECT, ON_CONTROL_REFLECT, ON_WM_CTLCOLOR_REFLECT).
// A window object is detached from its HWND at WM_NCDESTROY, then PostNcDestroy runs.
#pragma once

#include "framework/String.h"
#include "framework/win32/RuntimeClass.h"
#include "framework/win32/Types.h"

#include <commctrl.h>

// Declares the message-map tables and the CWnd wrapper around a window handle. Each class's map is
// a static array of AFX_MSGMAP_ENTRY, built between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP. Each
// ON_* macro expands to one or more entries whose captureless lambda casts the CWnd to the
// declaring class, unpacks wParam and lParam, and calls the handler. Each map reaches its base
// class's map through a function pointer rather than a direct pointer. Handlers that take an HDC
// get it wrapped in a temporary CDC that is released before the thunk returns. Most CWnd members
// forward to the matching Win32 call on m_hWnd, and those that yield a window turn the handle back
// into an object with FromHandle.
class CWnd;
class CDC;
class CFont;
class CScrollBar;

// A thunk stores any return value through result and returns TRUE when it handled the message.
// Thunks made by AFX_THUNK return TRUE unless their body returns FALSE first, as the reflected
// WM_CTLCOLOR entries do.
typedef BOOL (*AFX_PMSG_THUNK)(CWnd* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a message map. A map ends at the row END_MESSAGE_MAP appends, whose fields are all
// zero and whose pfn is null.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;          // window message; WM_COMMAND / WM_NOTIFY entries also match nCode and the id range
    UINT nCode;             // control notification code
    UINT nID;               // first control id
    UINT nLastID;           // last control id
    // In ON_REGISTERED_MESSAGE rows nMessage is 0, so the message number comes only from the
    // variable this points at.
    const UINT* pRegistered; // for ON_REGISTERED_MESSAGE: the variable holding the message number
    AFX_PMSG_THUNK pfn;     // unpacks the parameters and calls the handler
};

// pfnGetBaseMap is a function rather than a map pointer, so a base class's table is built only
// when it is first asked for.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reflected messages are the parent's notification message plus this base.
#define WM_REFLECT_BASE 0xBC00
// Example: WM_NOTIFY (0x004E) reflected is 0xBC4E, and WM_COMMAND (0x0111) reflected is 0xBD11.
#define OCM__BASE WM_REFLECT_BASE

// After this macro the class's access is protected, so members declared after it stay protected
// until the next access specifier. The override requires a base class with the virtual
// GetMessageMap that CWnd declares.
#define DECLARE_MESSAGE_MAP()                                                                                         \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens the body of GetThisMessageMap and the entries array, which END_MESSAGE_MAP closes. Entry
// macros go between the two with no separators, since each one ends in its own comma. The
// ThisClass typedef is what AFX_THUNK casts to, and TheBaseClass names the map END_MESSAGE_MAP
// links to.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Appends the all-zero terminator and builds the map from function-local statics, which are
// initialized once, on the first call. The link to the base map is
// &TheBaseClass::GetThisMessageMap, so the base class passed to BEGIN_MESSAGE_MAP must declare its
// own GetThisMessageMap.
#define END_MESSAGE_MAP()                                                                                             \
    {0, 0, 0, 0, nullptr, nullptr}                                                                                     \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// Handler thunks. Each entry's lambda runs inside the class's own static function, so it may call protected
// handlers; the handler's signature is checked by the compiler at the call.
#define AFX_THUNK(body) [](CWnd * _w, WPARAM wParam, LPARAM lParam, LRESULT * _r) -> BOOL {                           \
    ThisClass* _t = static_cast<ThisClass*>(_w);                                                                       \
    (void)wParam;                                                                                                      \
    (void)lParam;                                                                                                      \
    (void)_r;                                                                                                          \
    (void)_t;                                                                                                          \
    body;                                                                                                              \
    return TRUE;                                                                                                       \
}
// An entry keyed only by message number, with code and id left at 0. The AFX_THUNK lambda captures
// nothing, so it converts to the AFX_PMSG_THUNK pointer the table needs. The (void) casts keep
// parameters a body does not use from raising warnings.
#define AFX_MSG_ENTRY(msg, body) {(UINT)(msg), 0, 0, 0, nullptr, AFX_THUNK(body)},

// OnCreate's int becomes the message result. For WM_CREATE, Win32 treats -1 as a request to abort
// creation.
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, *_r = _t->OnCreate((LPCREATESTRUCT)lParam))
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, _t->OnDestroy())
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, _t->OnNcDestroy())
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, _t->OnClose())
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, _t->OnPaint())
// The HDC arrives in wParam and is wrapped in a temporary CDC that lives only for this call. A
// nonzero return tells Windows the background was erased.
#define ON_WM_ERASEBKGND() AFX_MSG_ENTRY(WM_ERASEBKGND, *_r = CWnd::AfxCallDCHandler(_t, wParam, [&](CDC* dc) { return (LRESULT)_t->OnEraseBkgnd(dc); }))
// The (short) casts sign-extend each 16-bit half of lParam. Sizes are never negative, but the same
// unpacking in ON_WM_MOVE turns a HIWORD of 0xFFF6 into -10 for a window above or left of the
// primary monitor.
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, _t->OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam)))
// WM_SIZING always reports TRUE here, whatever the handler did to the rectangle.
#define ON_WM_SIZING() AFX_MSG_ENTRY(WM_SIZING, _t->OnSizing((UINT)wParam, (LPRECT)lParam); *_r = TRUE)
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, _t->OnMove((short)LOWORD(lParam), (short)HIWORD(lParam)))
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, _t->OnTimer((UINT_PTR)wParam))
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, _t->OnShowWindow((BOOL)wParam, (UINT)lParam))
#define ON_WM_GETMINMAXINFO() AFX_MSG_ENTRY(WM_GETMINMAXINFO, _t->OnGetMinMaxInfo((MINMAXINFO*)lParam))
#define ON_WM_WINDOWPOSCHANGING() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, _t->OnWindowPosChanging((WINDOWPOS*)lParam))
#define ON_WM_WINDOWPOSCHANGED() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, _t->OnWindowPosChanged((WINDOWPOS*)lParam))
// FromHandle may return a temporary object, so a handler must not keep the pointer it receives
// past the next idle.
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, _t->OnSetFocus(CWnd::FromHandle((HWND)wParam)))
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, _t->OnKillFocus(CWnd::FromHandle((HWND)wParam)))
#define ON_WM_CAPTURECHANGED() AFX_MSG_ENTRY(WM_CAPTURECHANGED, _t->OnCaptureChanged(CWnd::FromHandle((HWND)lParam)))
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, _t->OnLButtonDown((UINT)wParam, CPoint(lParam)))
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, _t->OnLButtonUp((UINT)wParam, CPoint(lParam)))
#define ON_WM_LBUTTONDBLCLK() AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, _t->OnLButtonDblClk((UINT)wParam, CPoint(lParam)))
#define ON_WM_RBUTTONDOWN() AFX_MSG_ENTRY(WM_RBUTTONDOWN, _t->OnRButtonDown((UINT)wParam, CPoint(lParam)))
#define ON_WM_RBUTTONUP() AFX_MSG_ENTRY(WM_RBUTTONUP, _t->OnRButtonUp((UINT)wParam, CPoint(lParam)))
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, _t->OnMouseMove((UINT)wParam, CPoint(lParam)))
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, _t->OnMouseLeave())
// LOWORD(wParam) carries the key flags and HIWORD(wParam) the signed delta. For example, 0xFF88
// becomes -120, one notch rolled toward the user. The point in lParam is in screen coordinates,
// not client coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                            \
    AFX_MSG_ENTRY(WM_MOUSEWHEEL, *_r = _t->OnMouseWheel(LOWORD(wParam), (short)HIWORD(wParam), CPoint(lParam)))
#define ON_WM_KEYDOWN() AFX_MSG_ENTRY(WM_KEYDOWN, _t->OnKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_KEYUP() AFX_MSG_ENTRY(WM_KEYUP, _t->OnKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_CHAR() AFX_MSG_ENTRY(WM_CHAR, _t->OnChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_SYSKEYDOWN() AFX_MSG_ENTRY(WM_SYSKEYDOWN, _t->OnSysKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, *_r = (LRESULT)_t->OnGetDlgCode())
// The BOOL from OnSetCursor becomes the result. In Win32, TRUE tells Windows the cursor was set,
// so no further cursor processing is done.
#define ON_WM_SETCURSOR()                                                                                             \
    AFX_MSG_ENTRY(WM_SETCURSOR,                                                                                        \
                  *_r = _t->OnSetCursor(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, *_r = _t->OnNcHitTest(CPoint(lParam)))
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, _t->OnSysCommand((UINT)wParam, lParam))
#define ON_WM_QUERYDRAGICON() AFX_MSG_ENTRY(WM_QUERYDRAGICON, *_r = (LRESULT)_t->OnQueryDragIcon())
// LOWORD(wParam) is the activation state, HIWORD(wParam) the minimized flag, and lParam the window
// losing or gaining activation.
#define ON_WM_ACTIVATE()                                                                                              \
    AFX_MSG_ENTRY(WM_ACTIVATE, _t->OnActivate(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), HIWORD(wParam)))
// The position comes from HIWORD(wParam), so it is limited to 16 bits. lParam names the scroll-bar
// control that sent the message.
#define ON_WM_HSCROLL()                                                                                               \
    AFX_MSG_ENTRY(WM_HSCROLL, _t->OnHScroll(LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam)))
#define ON_WM_VSCROLL()                                                                                               \
    AFX_MSG_ENTRY(WM_VSCROLL, _t->OnVScroll(LOWORD(wParam), HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam)))
// wParam is the control id. The result is always TRUE, whatever the handler did.
#define ON_WM_DRAWITEM() AFX_MSG_ENTRY(WM_DRAWITEM, _t->OnDrawItem((int)wParam, (LPDRAWITEMSTRUCT)lParam); *_r = TRUE)
// Expands to five entries (static, edit, button, dialog, list box) that share one OnCtlColor. Each
// passes its own message number so AfxCallCtlColor can pick the CTLCOLOR_* kind. The returned
// HBRUSH becomes the message result.
#define ON_WM_CTLCOLOR()                                                                                              \
    {WM_CTLCOLORSTATIC, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallCtlColor(_t, WM_CTLCOLORSTATIC, wParam, lParam, [&](CDC* dc, CWnd* w, UINT c) { return _t->OnCtlColor(dc, w, c); }))}, \
    {WM_CTLCOLOREDIT, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallCtlColor(_t, WM_CTLCOLOREDIT, wParam, lParam, [&](CDC* dc, CWnd* w, UINT c) { return _t->OnCtlColor(dc, w, c); }))}, \
    {WM_CTLCOLORBTN, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallCtlColor(_t, WM_CTLCOLORBTN, wParam, lParam, [&](CDC* dc, CWnd* w, UINT c) { return _t->OnCtlColor(dc, w, c); }))}, \
    {WM_CTLCOLORDLG, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallCtlColor(_t, WM_CTLCOLORDLG, wParam, lParam, [&](CDC* dc, CWnd* w, UINT c) { return _t->OnCtlColor(dc, w, c); }))}, \
    {WM_CTLCOLORLISTBOX, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallCtlColor(_t, WM_CTLCOLORLISTBOX, wParam, lParam, [&](CDC* dc, CWnd* w, UINT c) { return _t->OnCtlColor(dc, w, c); }))},

// Messages by number, including registered ones.
#define ON_MESSAGE(msg, memberFxn) AFX_MSG_ENTRY(msg, *_r = _t->memberFxn(wParam, lParam))
// Takes the variable itself, not its value. Its address goes into pRegistered.
#define ON_REGISTERED_MESSAGE(var, memberFxn)                                                                         \
    {0, 0, 0, 0, &(var), AFX_THUNK(*_r = _t->memberFxn(wParam, lParam))},

// Commands and control notifications sent to the parent.
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(_t->memberFxn())},
// The handler receives LOWORD(wParam), the id that fired. For a range of 100 to 110, clicking
// control 105 passes 105.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                       \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(_t->memberFxn(LOWORD(wParam)))},
// nCode must equal the notification code carried in the WM_COMMAND. BN_CLICKED is 0, the same code
// ON_COMMAND rows store, so ON_BN_CLICKED(IDOK, f) yields the row {WM_COMMAND, 0, IDOK, IDOK}.
#define ON_CONTROL(code, id, memberFxn)                                                                               \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(_t->memberFxn())},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
// The handler gets the NMHDR from lParam and writes its answer through the result pointer it is
// given.
#define ON_NOTIFY(code, id, memberFxn)                                                                                \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(_t->memberFxn((NMHDR*)lParam, _r))},

// Reflected notifications, handled by the control's own object.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                           \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, nullptr, AFX_THUNK(_t->memberFxn())},
// Both id fields are 0, since the entry belongs to the control's own map and is keyed by the
// reflected message and code.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                            \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, nullptr, AFX_THUNK(_t->memberFxn((NMHDR*)lParam, _r))},
// Covers three kinds: static, edit and button. lParam is handed to CtlColor as the CTLCOLOR_*
// kind. When CtlColor returns a null brush, the thunk returns FALSE, so the message counts as not
// handled.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                      \
    {WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallDCHandler(_t, wParam, [&](CDC* dc) { return (LRESULT)_t->CtlColor(dc, (UINT)lParam); }); if (!*_r) return FALSE)}, \
    {WM_REFLECT_BASE + WM_CTLCOLOREDIT, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallDCHandler(_t, wParam, [&](CDC* dc) { return (LRESULT)_t->CtlColor(dc, (UINT)lParam); }); if (!*_r) return FALSE)}, \
    {WM_REFLECT_BASE + WM_CTLCOLORBTN, 0, 0, 0, nullptr, AFX_THUNK(*_r = CWnd::AfxCallDCHandler(_t, wParam, [&](CDC* dc) { return (LRESULT)_t->CtlColor(dc, (UINT)lParam); }); if (!*_r) return FALSE)},

// Copying is deleted, so each object stays tied to one HWND.
class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Null while no window is attached. IsWindow, IsWindowVisible and IsWindowEnabled check for it
    // before calling Win32.
    HWND m_hWnd = nullptr;
    static const CRuntimeClass classCWnd;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Compares runtime-class records, so the answer follows the object's most-derived
    // GetRuntimeClass.
    BOOL IsKindOf(const CRuntimeClass* rtc) const { return GetRuntimeClass()->IsDerivedFrom(rtc); }
    // Stand-ins for the z-order positions of SetWindowPos.
    static const CWnd wndTop, wndBottom, wndTopMost, wndNoTopMost;
    // Lets a CWnd be passed directly to any Win32 call that takes an HWND.
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Objects and handles.
    static CWnd* FromHandle(HWND hWnd);          // permanent object, or a temporary one valid until the next idle
    static CWnd* FromHandlePermanent(HWND hWnd); // only objects attached with Attach, Create or Subclass
    // After this runs, every pointer that FromHandle returned as a temporary object is no longer
    // valid.
    static void DeleteTempMap();
    static BOOL HasTempMap();
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    // Called by SubclassWindow once the object is attached, before the window's procedure is replaced.
    virtual void PreSubclassWindow();

    // Creation.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    // A non-virtual overload taking a position, a size and a raw parent HWND. For a child window,
    // menuOrId carries the control id.
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU menuOrId, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    // Message processing.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Returns TRUE when an entry handled the message and stored its answer in result.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy();
    LRESULT Default();
    static const MSG* GetCurrentMessage();
    // Walks PreTranslateMessage from msg->hwnd up through its parents; TRUE when a window consumed it.
    static BOOL WalkPreTranslateTree(MSG* msg);

    // Window state and geometry.
    DWORD GetStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE); }
    // The LONG_PTR is truncated to DWORD. Window styles fit in 32 bits.
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
    // Converts edges to a size. {10, 20, 110, 70} moves to (10, 20) with width 100 and height 50.
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    // Returns FALSE for an unattached object without calling Win32.
    BOOL IsWindowVisible() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return m_hWnd && ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    BOOL GetWindowPlacement(WINDOWPLACEMENT* wp) const {
        // GetWindowPlacement requires the length field to be set before the call, so it is filled
        // in here.
        wp->length = sizeof *wp;
        return ::GetWindowPlacement(m_hWnd, wp);
    }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* wp) { return ::SetWindowPlacement(m_hWnd, wp); }
    // A null rectangle invalidates the whole client area.
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void InvalidateRgn(HRGN rgn, BOOL erase = TRUE) { ::InvalidateRgn(m_hWnd, rgn, erase); }
    void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE) {
        return ::SetScrollInfo(m_hWnd, bar, info, redraw);
    }
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info) const { return ::GetScrollInfo(m_hWnd, bar, info); }
    // Control bars (the status bar) with ids in [first, last] dock themselves to the client area's edges again.
    enum RepositionFlags { reposDefault = 0 };
    void RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags = reposDefault, LPRECT rectParam = nullptr,
                        LPCRECT rectClient = nullptr, BOOL stretch = TRUE);
    // By default the window is invalidated, erased and repainted before the call returns.
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN rgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, rect, rgn, flags);
    }

    // Text, fonts, relatives.
    void SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    // For a top-level popup, ::GetParent returns its owner. As with every FromHandle result, the
    // object may be temporary.
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    // GA_ROOT walks parent links up to the top-level window, ignoring owners.
    CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    // Returns the window that had the focus before, or whatever FromHandle gives for a null
    // handle.
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    // big is passed straight as wParam, so TRUE selects ICON_BIG (1) and FALSE ICON_SMALL (0).
    // Returns the icon previously set.
    HICON SetIcon(HICON icon, BOOL big) { return (HICON)SendMessage(WM_SETICON, big, (LPARAM)icon); }

    // Messages and timers.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    // With proc null, expiry arrives as WM_TIMER and reaches the ON_WM_TIMER entry.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    // Device contexts.
    CDC* GetDC();
    // Pairs with GetDC on the same object.
    int ReleaseDC(CDC* dc);

protected:
    // Default handlers: each passes the current message to the window's original procedure.
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnPaint();
    // Like the other defaults here, its return is what the window's original procedure answered.
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnSizing(UINT side, LPRECT rect);
    void OnMove(int x, int y);
    void OnTimer(UINT_PTR id);
    void OnShowWindow(BOOL show, UINT status);
    void OnGetMinMaxInfo(MINMAXINFO* mmi);
    void OnWindowPosChanging(WINDOWPOS* wp);
    void OnWindowPosChanged(WINDOWPOS* wp);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnCaptureChanged(CWnd* wnd);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    UINT OnGetDlgCode();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    LRESULT OnNcHitTest(CPoint point);
    void OnSysCommand(UINT id, LPARAM lParam);
    HCURSOR OnQueryDragIcon();
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    // The brush returned is what the thunk stores as the message result.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

public:
    // Helpers for the handler thunks.
    template <typename F> static LRESULT AfxCallDCHandler(CWnd*, WPARAM hdc, F&& f);
    // Maps a WM_CTLCOLOR* message to the matching CTLCOLOR_* kind and wraps both the HDC and the
    // control before calling f.
    template <typename F> static LRESULT AfxCallCtlColor(CWnd*, UINT message, WPARAM hdc, LPARAM hwnd, F&& f);
    // Static so that END_MESSAGE_MAP in a class derived directly from CWnd can take its address as
    // the base link.
    static const AFX_MSGMAP* GetThisMessageMap();
    // Virtual, so a call through any CWnd pointer reaches the most-derived class's table.
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // DefWindowProc relies on this to pass on what no map entry handles.
    WNDPROC m_pfnSuper = nullptr; // the window's procedure before AfxWndProc took over
    // AfxWndProc and the creation hook are friends because they touch m_pfnSuper and the protected
    // members.
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AfxCbtFilterHook(int, WPARAM, LPARAM);

private:
    // Each AttachTempDC must be matched by one ReleaseTempDC. The two template helpers below
    // always pair them around the handler call.
    static CDC* AttachTempDC(WPARAM hdc);
    static void ReleaseTempDC(CDC* dc);
    // Searches a single map's table for the given message, notification code and control id.
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
};

#define afx_msg
// The procedure installed for every window created or subclassed through CWnd.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window about to be created by the current thread (set by CreateEx and by dialogs); the creation hook
// attaches it to the first window created.
void AfxHookWindowCreate(CWnd* wnd);
// Clears the window set by AfxHookWindowCreate, for when creation fails before the hook sees a
// window.
BOOL AfxUnhookWindowCreate();

// Registers a window class whose procedure is AfxWndProc; raises CResourceException when that fails.
BOOL AfxRegisterClass(WNDCLASSA* wc);
// Returns a class name that can be passed as className to Create or CreateEx.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

// The loop step shared by the application's and the modal dialogs' loops: PreTranslateMessage from the target
// window up, then IsDialogMessage for its top-level dialog, then translate and dispatch.
void AfxPumpMessage(const MSG& msg);

class CDC;
// The CWnd* argument is unused. The CDC exists only while f runs and is released before the result
// is returned, so a handler must not keep it.
template <typename F> LRESULT CWnd::AfxCallDCHandler(CWnd*, WPARAM hdc, F&& f) {
    CDC* dc = AttachTempDC(hdc);
    LRESULT r = f(dc);
    ReleaseTempDC(dc);
    return r;
}

template <typename F> LRESULT CWnd::AfxCallCtlColor(CWnd*, UINT message, WPARAM hdc, LPARAM hwnd, F&& f) {
    // The table is in WM_CTLCOLOR* order, MSGBOX (0x0132) through STATIC (0x0138), so the message
    // minus WM_CTLCOLORMSGBOX indexes it.
    static const UINT kinds[] = {CTLCOLOR_MSGBOX, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN,
                                 CTLCOLOR_DLG,    CTLCOLOR_SCROLLBAR, CTLCOLOR_STATIC};
    // For example, WM_CTLCOLORBTN (0x0135) minus 0x0132 gives index 3, CTLCOLOR_BTN. Any message
    // outside that range, such as a reflected number, falls back to CTLCOLOR_STATIC.
    UINT kind = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC ? kinds[message - WM_CTLCOLORMSGBOX]
                                                                             : CTLCOLOR_STATIC;
    CDC* dc = AttachTempDC(hdc);
    // hwnd is the control asking for colors. The HBRUSH that f returns is cast to LRESULT to
    // become the message result.
    LRESULT r = (LRESULT)f(dc, FromHandle((HWND)hwnd), kind);
    ReleaseTempDC(dc);
    return r;
}
