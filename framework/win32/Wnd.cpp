/*
 * Binds window handles to CWnd objects and routes each message to handlers found in per-class
 * message maps. CreateEx arms a thread CBT hook, so the new window is attached to its object and
 * switched to AfxWndProc before its first message. SubclassWindow does the same for a window that
 * already exists. AfxWndProc finds the object in the permanent map, pushes the message on a stack
 * that Default reads, and calls WindowProc. WindowProc tries OnWndMsg first and falls back to the
 * previous procedure. On WM_NCDESTROY the object lets go of the handle and PostNcDestroy runs.
 */
#include "framework/win32/Wnd.h"

#include "framework/win32/Exceptions.h"
#include "framework/win32/Gdi.h"

#include <deque>
#include <unordered_map>
#include <vector>

namespace {
// Windows belong to the one user-interface thread, so the maps need no lock.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
    // The map is made on first use, so a lookup from another file's static initializer still finds
    // a constructed map.
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}
std::unordered_map<HWND, CWnd*>& TempMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The messages being handled, innermost last, for Default() and GetCurrentMessage().
std::vector<MSG>& MessageStack() {
    static std::vector<MSG> stack;
    return stack;
}

// The object waiting for the handle of the window being created. The hook clears it as soon as it
// claims a window, so only one window can take the object.
CWnd* g_pWndInit = nullptr;
HHOOK g_hHookOldCbtFilter = nullptr;
HWND g_hWndAttached = nullptr; // the handle the creation hook last gave its object

// Windows the system creates on its own before ours (the input method's) must not take our object.
bool IsSystemHelperClass(HWND hWnd) {
    char name[32] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}
} // namespace

const CRuntimeClass CWnd::classCWnd = {"CWnd", (int)sizeof(CWnd), nullptr};
const CRuntimeClass* CWnd::GetRuntimeClass() const { return &classCWnd; }

CWnd::CWnd() = default;

// While this destructor runs, the object's dynamic type is CWnd. The WM_NCDESTROY sent by
// DestroyWindow therefore runs CWnd's message map and CWnd's empty PostNcDestroy, never a derived
// class's. When AfxWndProc sees that message it detaches the object, which is why m_hWnd is tested
// again.
CWnd::~CWnd() {
    if (m_hWnd) {
        // A window object that dies before its window takes the window with it.
        HWND h = m_hWnd;
        if (::IsWindow(h)) {
            ::DestroyWindow(h);
        }
        if (m_hWnd) {
            Detach();
        }
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) {
        return nullptr;
    }
    auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? nullptr : it->second;
}

// Handles with no permanent object get a wrapper from the temporary map. The pointer lasts only
// until DeleteTempMap, which the message loop calls when idle, so it must not be stored.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) {
        return nullptr;
    }
    if (CWnd* w = FromHandlePermanent(hWnd)) {
        return w;
    }
    auto& temps = TempMap();
    auto it = temps.find(hWnd);
    if (it != temps.end()) {
        return it->second;
    }
    CWnd* w = new CWnd;
    w->m_hWnd = hWnd; // not in the permanent map: it never handles messages
    temps[hWnd] = w;
    return w;
}

BOOL CWnd::HasTempMap() {
    return TempMap().empty() ? FALSE : TRUE;
}

void CWnd::DeleteTempMap() {
    auto& temps = TempMap();
    for (auto& entry : temps) {
        // m_hWnd is cleared first so the destructor does not destroy a window this program never
        // owned.
        entry.second->m_hWnd = nullptr;
        delete entry.second;
    }
    temps.clear();
}

BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd) {
        return FALSE;
    }
    m_hWnd = hWnd;
    // The entry replaces any object already mapped to this handle. Detach erases only its own
    // entry, so the earlier object's Detach leaves the new one alone.
    PermanentMap()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        auto& map = PermanentMap();
        auto it = map.find(h);
        if (it != map.end() && it->second == this) {
            map.erase(it);
        }
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) {
        return FALSE;
    }
    // The hook runs after Attach but before the procedure is replaced, so it can use m_hWnd while
    // messages still go to the old procedure.
    PreSubclassWindow();
    WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    // m_pfnSuper never holds AfxWndProc itself, since DefWindowProc would then call AfxWndProc
    // again for every unhandled message.
    if (old != AfxWndProc) {
        m_pfnSuper = old;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) {
        return FALSE;
    }
    HWND child = ::GetDlgItem(parent->m_hWnd, (int)id);
    return child ? SubclassWindow(child) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd && m_pfnSuper) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is always added, so Create makes only child windows.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    HWND parentHwnd = parent ? parent->m_hWnd : nullptr;
    // The rectangle becomes position and size, e.g. (10,20,110,70) gives x 10, y 20, width 100,
    // height 50.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parentHwnd, (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int w, int h,
                    HWND parent, HMENU menuOrId, LPVOID param) {
    CREATESTRUCTA cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = (LONG)style;
    cs.x = x, cs.y = y, cs.cx = w, cs.cy = h;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = ::GetModuleHandleA(nullptr);
    cs.lpCreateParams = param;
    // PreCreateWindow may edit cs. A refusal still calls PostNcDestroy, so an object that cleans
    // up there is treated as if its window had been destroyed.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    const HWND outer = g_hWndAttached; // a creation nested in another's WM_CREATE keeps the outer one's
    g_hWndAttached = nullptr;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // A creation nested inside this one's WM_CREATE finds the hook already installed and reuses
    // it, then removes it. This call then finds no hook left to remove.
    AfxUnhookWindowCreate();
    const HWND attached = g_hWndAttached;
    g_hWndAttached = outer;
    if (!hWnd) {
        if (attached) {
            if (FromHandlePermanent(attached) != this) {
                return FALSE; // WM_NCDESTROY came: the window procedure let go and ran PostNcDestroy
            }
            // Refused after the hook attached the handle, with no WM_NCDESTROY to follow: by a later CBT hook
            // (no message at all), or by WM_NCCREATE or WM_CREATE on a system that skips it. The handle is dead,
            // so the object lets go of it.
            m_pfnSuper = nullptr;
            Detach();
        }
        PostNcDestroy();
        return FALSE;
    }
    // TRUE only when the hook attached this very handle to this object.
    return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) {
        return FALSE;
    }
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(MSG* msg) {
    // Each window from the target up through its parents gets PreTranslateMessage, innermost
    // first, and the first TRUE consumes the message.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(msg)) {
            return TRUE;
        }
        // Stop at the top-level window: owners are not parents.
        if (!(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) {
            break;
        }
    }
    return FALSE;
}

void AfxPumpMessage(const MSG& original) {
    MSG msg = original;
    if (!CWnd::WalkPreTranslateTree(&msg)) {
        // The root is tested against the system dialog class, so IsDialogMessage runs only for
        // windows that sit inside a dialog.
        HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        char name[16] = {};
        if (root) {
            ::GetClassNameA(root, name, sizeof name);
        }
        // Keyboard navigation of dialogs (Tab, Enter, Escape) runs only after the windows had their say.
        if (!(root && lstrcmpA(name, "#32770") == 0 && ::IsDialogMessageA(root, &msg))) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

const MSG* CWnd::GetCurrentMessage() {
    auto& stack = MessageStack();
    return stack.empty() ? nullptr : &stack.back();
}

// Default forwards the innermost message being handled. Called outside any handler, it does
// nothing and returns 0. A handler must call it only for its own message, or the wrong message
// reaches DefWindowProc.
LRESULT CWnd::Default() {
    const MSG* msg = GetCurrentMessage();
    if (!msg) {
        return 0;
    }
    MSG copy = *msg; // DefWindowProc may handle further messages
    return DefWindowProc(copy.message, copy.wParam, copy.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed control gets its own earlier procedure. Any other window gets the system
    // default.
    if (m_pfnSuper) {
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    // An entry with a null handler ends a map. A null base-map function ends the walk over the
    // chain.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CWnd::FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    // Maps are searched from the derived class toward its bases and the first match wins, so a
    // derived entry overrides a base entry.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            UINT entryMessage = e->pRegistered ? *e->pRegistered : e->nMessage;
            // A registered message matches through the value pRegistered points at. While that
            // value is still 0, the entry matches nothing.
            if (entryMessage != message || (e->pRegistered && message == 0)) {
                continue;
            }
            bool byId = message == WM_COMMAND || message == WM_NOTIFY;
            bool reflected = message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY;
            if ((byId || reflected) && e->nCode != code) {
                continue;
            }
            // Reflected entries skip the id test because the control's own object handles them.
            // Direct WM_COMMAND and WM_NOTIFY entries match an id range: nID 100 to nLastID 110
            // takes id 105.
            if (byId && (id < e->nID || id > e->nLastID)) {
                continue;
            }
            return e;
        }
    }
    return nullptr;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND control = (HWND)lParam;
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        LRESULT ignored = 0;
        // The control's own object answers first through a reflected entry. The parent's map is
        // tried only when that object declines.
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) {
            return TRUE;
        }
    }
    UINT code = HIWORD(wParam);
    UINT id = LOWORD(wParam);
    // Menu and accelerator commands carry code 0 or 1 and no control; both reach ON_COMMAND entries.
    if (!control) {
        code = 0;
    }
    // BN_CLICKED is 0, so a button's click also reaches ON_COMMAND entries.
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, code, id);
    if (!e) {
        return FALSE;
    }
    LRESULT r = 0;
    return e->pfn(this, wParam, lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    NMHDR* hdr = (NMHDR*)lParam;
    if (!hdr) {
        return FALSE;
    }
    CWnd* child = FromHandlePermanent(hdr->hwndFrom);
    if (child && child->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, result)) {
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_NOTIFY, hdr->code, (UINT)hdr->idFrom);
    // The parent's entry is matched on both the notification code and the sending control's id.
    return e ? e->pfn(this, hdr->idFrom, lParam, result) : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT reflected = WM_REFLECT_BASE + message;
    const AFX_MSGMAP_ENTRY* e = nullptr;
    if (message == WM_COMMAND) {
        // For a reflected WM_COMMAND, the notification code sits in HIWORD(wParam).
        e = FindEntry(GetMessageMap(), reflected, HIWORD(wParam), 0);
    } else if (message == WM_NOTIFY) {
        e = FindEntry(GetMessageMap(), reflected, ((NMHDR*)lParam)->code, 0);
    } else {
        e = FindEntry(GetMessageMap(), reflected, 0, 0);
    }
    if (!e) {
        return FALSE;
    }
    LRESULT r = 0;
    BOOL handled = e->pfn(this, wParam, lParam, &r);
    // The caller's result is written only when a handler took the message. An unhandled one leaves
    // it as it was.
    if (handled && result) {
        *result = r;
    }
    return handled;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
        // The control's own object answers first (ON_WM_CTLCOLOR_REFLECT); the kind goes in lParam.
        CWnd* child = FromHandlePermanent((HWND)lParam);
        // The kinds follow the WM_CTLCOLOR message order from WM_CTLCOLORMSGBOX, so
        // WM_CTLCOLOREDIT (base + 1) gives CTLCOLOR_EDIT. WM_CTLCOLORDLG and WM_CTLCOLORMSGBOX are
        // not cases here and go straight to the map lookup below.
        static const UINT kinds[] = {CTLCOLOR_MSGBOX, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN,
                                     CTLCOLOR_DLG,    CTLCOLOR_SCROLLBAR, CTLCOLOR_STATIC};
        if (child && child->OnChildNotify(message, wParam, (LPARAM)kinds[message - WM_CTLCOLORMSGBOX], &r)) {
            *result = r;
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        DRAWITEMSTRUCT* dis = (DRAWITEMSTRUCT*)lParam;
        // Menu items have no control window, so they are never reflected. A reflected draw answers
        // TRUE to the system.
        CWnd* child = dis && dis->CtlType != ODT_MENU ? FromHandlePermanent(dis->hwndItem) : nullptr;
        if (child && child->OnChildNotify(message, wParam, lParam, &r)) {
            *result = TRUE;
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, 0, 0);
    if (!e) {
        return FALSE;
    }
    r = 0;
    // A handler that returns FALSE counts as unhandled, and WindowProc then passes the message to
    // DefWindowProc.
    if (!e->pfn(this, wParam, lParam, &r)) {
        return FALSE;
    }
    *result = r;
    return TRUE;
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetStyle();
    DWORD next = (style & ~remove) | add;
    // Returns FALSE when the bits would not change, and then calls nothing. Nonzero flags, such as
    // SWP_FRAMECHANGED, make the change take visible effect through SetWindowPos.
    if (style == next) {
        return FALSE;
    }
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)next);
    if (flags) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetExStyle();
    DWORD next = (style & ~remove) | add;
    if (style == next) {
        return FALSE;
    }
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, (LONG_PTR)next);
    if (flags) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}

void CWnd::ClientToScreen(LPRECT r) const {
    ::ClientToScreen(m_hWnd, (LPPOINT)&r->left);
    ::ClientToScreen(m_hWnd, (LPPOINT)&r->right);
}

void CWnd::ScreenToClient(LPRECT r) const {
    ::ScreenToClient(m_hWnd, (LPPOINT)&r->left);
    ::ScreenToClient(m_hWnd, (LPPOINT)&r->right);
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    HWND insertAfter = nullptr;
    // The four sentinels are told apart by address alone. A null after gives a null insertAfter,
    // which is HWND_TOP.
    if (after == &CWnd::wndTop) {
        insertAfter = HWND_TOP;
    } else if (after == &CWnd::wndBottom) {
        insertAfter = HWND_BOTTOM;
    } else if (after == &CWnd::wndTopMost) {
        insertAfter = HWND_TOPMOST;
    } else if (after == &CWnd::wndNoTopMost) {
        insertAfter = HWND_NOTOPMOST;
    } else if (after) {
        insertAfter = after->m_hWnd;
    }
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

// Sentinels with no handle, used only for their addresses by SetWindowPos.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

void CWnd::GetWindowText(CString& text) const {
    int n = ::GetWindowTextLengthA(m_hWnd);
    // The length can overstate the text, so the buffer is sized from it and then trimmed to the
    // count actually copied. The + 1 leaves room for the terminator.
    char* buffer = text.GetBufferSetLength(n < 0 ? 0 : n);
    int got = n > 0 ? ::GetWindowTextA(m_hWnd, buffer, n + 1) : 0;
    text.ReleaseBuffer(got);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, (WPARAM)(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    HFONT h = (HFONT)SendMessage(WM_GETFONT);
    return h ? CFont::FromHandle(h) : nullptr;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    char title[256] = {};
    if (!caption) {
        ::GetWindowTextA(::GetAncestor(m_hWnd, GA_ROOT), title, sizeof title);
        // With no caption, the title comes from the top-level window's text, cut at 255
        // characters.
        caption = title;
    }
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

CDC* CWnd::GetDC() {
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) {
        return nullptr;
    }
    // The caller must hand the wrapper back to ReleaseDC, which releases the DC and deletes the
    // wrapper.
    CDC* dc = new CDC;
    dc->Attach(hdc);
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) {
        return 0;
    }
    int r = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return r;
}

CDC* CWnd::AttachTempDC(WPARAM hdc) {
    CDC* dc = new CDC;
    dc->Attach((HDC)hdc);
    return dc;
}

void CWnd::ReleaseTempDC(CDC* dc) {
    // Detach comes first, so deleting the wrapper leaves alone the DC the message's sender owns.
    dc->Detach();
    delete dc;
}

// ---------------------------------------------------------------------------------------------------------------
// Default handlers.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// Each default handler passes the current message to DefWindowProc through Default.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }

// ---------------------------------------------------------------------------------------------------------------
// The window procedure of every CWnd.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) {
        // A class registered with AfxWndProc whose window was made outside CreateEx (or already detached).
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    auto& stack = MessageStack();
    // Messages sent while a handler runs are pushed on top, so Default always sees the innermost
    // one.
    stack.push_back(msg);
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    stack.pop_back();
    if (message == WM_NCDESTROY) {
        // The window is gone: the object lets go of it, then may delete itself.
        CWnd* still = CWnd::FromHandlePermanent(hWnd);
        // The object is let go only if the handle still belongs to it, since a handler may have
        // detached it or attached another. The earlier procedure comes back only if AfxWndProc is
        // still installed. PostNcDestroy runs last because it may delete the object.
        if (still == wnd) {
            WNDPROC super = wnd->m_pfnSuper;
            if (super && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == AfxWndProc) {
                ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)super);
            }
            wnd->m_pfnSuper = nullptr;
            wnd->Detach();
            wnd->PostNcDestroy();
        }
    }
    return result;
}

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_pWndInit) {
        HWND hWnd = (HWND)wParam;
        // The first window created while an object waits, other than an input-method helper, takes
        // the object. It is switched to AfxWndProc here, before WM_NCCREATE, so the object sees
        // every message.
        if (!IsSystemHelperClass(hWnd)) {
            CWnd* wnd = g_pWndInit;
            g_pWndInit = nullptr;
            if (wnd->Attach(hWnd)) {
                g_hWndAttached = hWnd;
            }
            WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
            if (old != AfxWndProc) {
                wnd->m_pfnSuper = old;
            }
        }
    }
    return ::CallNextHookEx(g_hHookOldCbtFilter, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* wnd) {
    if (!g_hHookOldCbtFilter) {
        // One hook per thread stays installed until AfxUnhookWindowCreate. A failure throws
        // instead of returning.
        g_hHookOldCbtFilter = ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
        if (!g_hHookOldCbtFilter) {
            AfxThrowResourceException();
        }
    }
    g_pWndInit = wnd;
}

BOOL AfxUnhookWindowCreate() {
    if (g_hHookOldCbtFilter) {
        ::UnhookWindowsHookEx(g_hHookOldCbtFilter);
        g_hHookOldCbtFilter = nullptr;
    }
    // TRUE when the hook claimed the waiting object.
    bool attached = g_pWndInit == nullptr;
    g_pWndInit = nullptr;
    return attached;
}

BOOL AfxRegisterClass(WNDCLASSA* wc) {
    WNDCLASSA existing;
    // Registration is skipped when a class of that name already exists for that instance. A failed
    // registration throws, so any return is TRUE.
    if (::GetClassInfoA(wc->hInstance, wc->lpszClassName, &existing)) {
        return TRUE;
    }
    if (!::RegisterClassA(wc)) {
        AfxThrowResourceException();
    }
    return TRUE;
}

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    // One class per distinct set of attributes; the names live for the life of the program.
    static std::deque<CString> names;
    CString name;
    // One name per module and attribute set, so equal requests share one class. The deque keeps
    // earlier strings in place as it grows, which keeps every returned pointer valid.
    name.Format("Afx:%p:%x:%p:%p:%p", (void*)::GetModuleHandleA(nullptr), classStyle, (void*)cursor,
                (void*)background, (void*)icon);
    for (const CString& n : names) {
        if (n == name) {
            return n;
        }
    }
    WNDCLASSA wc = {};
    wc.style = classStyle;
    // The system default procedure is only the base: CreateEx switches the window to AfxWndProc
    // and keeps this one as m_pfnSuper.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    names.push_back(name);
    wc.lpszClassName = names.back();
    AfxRegisterClass(&wc);
    return names.back();
}
