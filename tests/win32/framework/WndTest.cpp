/*
 * Tests how CWnd and CDialog route messages. Message maps chain from the derived class to its
 * base, registered messages are handled, and a control handles its own notifications through
 * reflection before the parent sees them. Other tests check how a refused creation is unwound, how
 * temporary wrappers work, and the modal dialog loop: its key routing, its handling of WM_QUIT and
 * its release of temporary wrappers when idle. Each window class is registered once with
 * DefWindowProcA. Handlers record calls in public fields, which the tests check after synchronous
 * SendMessage calls.
 */
#include "framework/win32/Afx.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
const char* TestClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "FrameworkTestWnd";
        ::RegisterClassA(&wc);
        registered = true;
    }
    return "FrameworkTestWnd";
}

// Handles size, left-button-down and button-click messages. CDerivedWnd's message map chains to
// this one, so messages the derived map doesn't list reach these handlers.
class CBaseWnd : public CWnd {
public:
    int sizes = 0, timers = 0, baseClicks = 0;
    CPoint lastDown;

protected:
    void OnSize(UINT, int, int) { ++sizes; }
    // The handler gets the point as signed values, so negative coordinates packed into lParam come
    // through intact.
    void OnLButtonDown(UINT, CPoint p) { lastDown = p; }
    void OnBnClickedButton() { ++baseClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_BN_CLICKED(IDC_TEST_BUTTON, OnBnClickedButton)
END_MESSAGE_MAP()

UINT WM_TEST_REGISTERED = ::RegisterWindowMessageA("FrameworkTestRegistered");

// Adds timer, registered-message and destroy handlers on top of CBaseWnd's handlers.
class CDerivedWnd : public CBaseWnd {
public:
    int derivedTimers = 0, destroyed = 0;
    LPARAM registered = 0;
    bool postNcDestroy = false;

protected:
    // Adds the timer id rather than counting, so the test can see which timer arrived.
    void OnTimer(UINT_PTR id) { derivedTimers += (int)id; }
    LRESULT OnRegistered(WPARAM, LPARAM l) {
        registered = l;
        // This value is what SendMessage returns to its caller, and the test checks it.
        return 77;
    }
    void OnDestroy() {
        ++destroyed;
        // Calls the base handler so the framework's own destroy handling still runs.
        CWnd::OnDestroy();
    }
    // Only records the call. The objects live on the stack, so nothing is deleted here.
    void PostNcDestroy() override { postNcDestroy = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(WM_TEST_REGISTERED, OnRegistered)
ON_WM_DESTROY()
END_MESSAGE_MAP()

// A button that handles its own click through reflection.
class CReflectButton : public CButton {
public:
    int clicks = 0;

protected:
    void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

// ON_CONTROL_REFLECT sends the BN_CLICKED notification that reaches the parent back to the button
// itself.
BEGIN_MESSAGE_MAP(CReflectButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()
} // namespace

TEST(CWnd, MessageMapsChainToTheBaseAndHandleRegisteredMessages) {
    CDerivedWnd w;
    ASSERT_TRUE(w.CreateEx(0, TestClass(), "t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
    // Creation may already have sent WM_SIZE, so the count is measured from after creation.
    int before = w.sizes;
    w.SendMessage(WM_SIZE, 0, MAKELPARAM(10, 20));
    EXPECT_EQ(w.sizes, before + 1);
    w.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(-3, 7)); // signed coordinates
    EXPECT_EQ(w.lastDown.x, -3);
    EXPECT_EQ(w.lastDown.y, 7);
    // WM_TIMER is only in the derived map, while WM_SIZE and WM_LBUTTONDOWN only reach the base
    // map through the chain.
    w.SendMessage(WM_TIMER, 5);
    EXPECT_EQ(w.derivedTimers, 5);
    EXPECT_EQ(w.SendMessage(WM_TEST_REGISTERED, 0, 1234), 77);
    EXPECT_EQ(w.registered, 1234);
    // The handle is saved because DestroyWindow is expected to clear m_hWnd and the permanent map
    // entry.
    HWND h = w.m_hWnd;
    w.DestroyWindow();
    EXPECT_EQ(w.destroyed, 1);
    EXPECT_TRUE(w.postNcDestroy);
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(CWnd, ControlNotificationsAreReflectedBeforeTheParentSeesThem) {
    CDerivedWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, TestClass(), "p", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    CReflectButton reflecting;
    CButton plain;
    ASSERT_TRUE(reflecting.Create("r", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, IDC_TEST_BUTTON));
    ASSERT_TRUE(plain.Create("p", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 30, 50, 50), &parent, IDC_TEST_BUTTON + 1));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED), (LPARAM)reflecting.m_hWnd);
    EXPECT_EQ(reflecting.clicks, 1);
    // Reflection handled the click, so the parent's own ON_BN_CLICKED handler must not run.
    EXPECT_EQ(parent.baseClicks, 0);
    reflecting.UnsubclassWindow();
    // Once the button is unsubclassed, the parent's handler gets the click. The handle is looked
    // up by id because the object no longer holds it.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED),
                       (LPARAM)::GetDlgItem(parent, IDC_TEST_BUTTON));
    EXPECT_EQ(parent.baseClicks, 1);
    parent.DestroyWindow();
}

namespace {
// Refuses a window's creation at the step named, and counts the object's PostNcDestroy calls.
enum Refusal { kNone, kCbtHook, kNcCreate, kCreate };
// g_refusal chooses which step refuses. g_created records the handle given to HCBT_CREATEWND, so
// the test can check that window was destroyed. g_refusingHook is needed for CallNextHookEx.
Refusal g_refusal = kCbtHook;
HWND g_created = nullptr;
HHOOK g_refusingHook = nullptr;

// Installed before the framework's own creation hook, so it runs after it: the object is already attached.
LRESULT CALLBACK RefusingCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        g_created = (HWND)wParam;
        if (g_refusal == kCbtHook) {
            // A CBT hook that returns nonzero for HCBT_CREATEWND makes the creation fail and
            // destroys the window.
            return 1;
        }
    }
    return ::CallNextHookEx(g_refusingHook, code, wParam, lParam);
}

class CRefusedWnd : public CWnd {
public:
    int postNcDestroys = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCCREATE && g_refusal == kNcCreate) {
            // Returning FALSE from WM_NCCREATE, or -1 from WM_CREATE, each make window creation
            // fail.
            return FALSE;
        }
        if (message == WM_CREATE && g_refusal == kCreate) {
            return -1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { ++postNcDestroys; }
};
} // namespace

TEST(CWnd, ACreationRefusedAfterAttachingLeavesTheObjectWithoutAHandle) {
    for (Refusal refusal : {kCbtHook, kNcCreate, kCreate}) {
        g_refusal = refusal;
        g_created = nullptr;
        // A fresh hook is installed for each case. It is removed right after the refused CreateEx,
        // so the second creation runs unhooked.
        g_refusingHook = ::SetWindowsHookExA(WH_CBT, RefusingCbtHook, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(g_refusingHook, nullptr);
        CRefusedWnd w;
        const BOOL created =
            w.CreateEx(0, TestClass(), "refused", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
        ::UnhookWindowsHookEx(g_refusingHook);
        EXPECT_FALSE(created) << refusal;
        ASSERT_NE(g_created, nullptr) << refusal;
        EXPECT_FALSE(::IsWindow(g_created)) << refusal;
        EXPECT_EQ(w.m_hWnd, nullptr) << refusal;
        EXPECT_EQ(CWnd::FromHandlePermanent(g_created), nullptr) << refusal;
        // PostNcDestroy runs exactly once for a refused creation, just as it would for a real
        // destruction.
        EXPECT_EQ(w.postNcDestroys, 1) << refusal;
        // The object is free for a window of its own.
        g_refusal = kNone;
        ASSERT_TRUE(w.CreateEx(0, TestClass(), "again", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
        EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
        w.DestroyWindow();
        // The count is 2: once for the refused window and once for the window destroyed here.
        EXPECT_EQ(w.postNcDestroys, 2) << refusal;
    }
}

TEST(CWnd, TemporaryObjectsLastUntilIdle) {
    HWND desktop = ::GetDesktopWindow();
    // FromHandle on a window that no object owns makes a temporary wrapper. Asking again for the
    // same handle returns the same wrapper, and the wrapper is not in the permanent map.
    CWnd* temp = CWnd::FromHandle(desktop);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandle(desktop), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(desktop), nullptr);
    // Empties the temporary map so later tests start without wrappers; temp must not be used after
    // this.
    CWnd::DeleteTempMap();
}

namespace {
// A dialog built from IDD_TEST_DIALOG, with its edit control bound by DDX_Control. Its counters
// record init calls, swallowed Escape keys, OK and Cancel. onInit runs inside OnInitDialog and
// lets each test post its own messages.
class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(IDD_TEST_DIALOG) {}
    CEdit m_edit;
    int initCalls = 0, keysSeen = 0, okCalls = 0, cancelCalls = 0;
    bool consumeEscape = true;
    std::function<void(CTestDialog&)> onInit;

    BOOL OnInitDialog() override {
        // The base runs first, so onInit runs once the dialog is set up and can post to m_edit's
        // handle.
        CDialog::OnInitDialog();
        ++initCalls;
        if (onInit) {
            onInit(*this);
        }
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_TEST_EDIT, m_edit); }
    BOOL PreTranslateMessage(MSG* msg) override {
        // While consumeEscape is set, Escape is swallowed here, before the base class passes it on
        // to dialog key handling.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && consumeEscape) {
            ++keysSeen;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
    void OnOK() override {
        ++okCalls;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++cancelCalls;
        CDialog::OnCancel();
    }
};
} // namespace

TEST(CDialog, ModalLoopWalksPreTranslateMessageBeforeDialogKeys) {
    CDerivedWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, TestClass(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CTestDialog dlg;
    // With an owner set, the modal loop disables the owner while the dialog runs and enables it
    // again afterwards.
    dlg.m_pParentWnd = &owner;
    bool ownerDisabled = false;
    dlg.onInit = [&](CTestDialog& d) {
        ownerDisabled = !::IsWindowEnabled(owner.m_hWnd);
        // Escape posted to the edit control: the dialog's PreTranslateMessage sees it through the parent walk and
        // keeps it from IsDialogMessage, which would cancel. Then Enter ends the dialog with OK.
        ::PostMessageA(d.m_edit.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        ::PostMessageA(d.m_edit.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    };
    INT_PTR result = dlg.DoModal();
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(dlg.keysSeen, 1);
    EXPECT_EQ(dlg.cancelCalls, 0);
    EXPECT_EQ(dlg.okCalls, 1);
    EXPECT_EQ(result, IDOK);
    // After DoModal returns, neither the dialog nor its bound edit control still holds a handle.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr);
    owner.DestroyWindow();
}

TEST(CDialog, EscapeCancelsWhenNoWindowTakesIt) {
    CTestDialog dlg;
    dlg.consumeEscape = false;
    dlg.onInit = [](CTestDialog& d) { ::PostMessageA(d.m_edit.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); };
    // Without the override, Escape reaches dialog key handling and cancels the dialog.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.cancelCalls, 1);
}

TEST(CDialog, WmQuitEndsTheModalLoopAndIsPostedAgain) {
    CTestDialog dlg;
    dlg.onInit = [](CTestDialog&) { ::PostQuitMessage(3); };
    // WM_QUIT ends the modal loop with -1 and is posted again, so an outer loop sees it with its
    // code of 3.
    EXPECT_EQ(dlg.DoModal(), -1);
    MSG msg;
    // The quit message is removed here, so the next test's message loops do not end at once.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

namespace {
// A modal dialog that hands out temporary wrappers from a timer tick (a wrapper for a window that is not ours, a
// GDI wrapper for a stock font, or both), then looks at each later tick whether the loop has let them go. An idle
// time comes between two ticks unless the next one is already due when the loop looks at its queue, which a busy
// machine can make happen a few times in a row, never a hundred: the ticks are counted, not timed.
class CIdleDialog : public CDialog {
public:
    // name appears in failure messages; window and gdi choose which kinds of temporary wrapper a
    // step hands out.
    struct Handout {
        const char* name;
        bool window, gdi;
    };
    // kTicks and kTimeoutMs both bound how long one step may keep its wrappers; whichever is
    // reached first fails the test.
    static const int kTicks = 100;
    static const DWORD kTimeoutMs = 30000;

    explicit CIdleDialog(std::vector<Handout> handouts) : CDialog(IDD_TEST_DIALOG), m_handouts(std::move(handouts)) {}
    std::string failure;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_start = ::GetTickCount();
        // Timer 1 fires about every 20 ms and drives the whole sequence of steps.
        SetTimer(1, 20);
        return TRUE;
    }
    void OnTimer(UINT_PTR) {
        // Both maps are read before anything is handed out on this tick, so they show what the
        // loop did since the last tick.
        const bool windows = CWnd::HasTempMap() != FALSE, gdi = AfxHasTempGdiObjects() != FALSE;
        // Every step has been handed out and released, so the dialog ends with IDOK.
        if (m_next == m_handouts.size()) {
            EndDialog(IDOK);
        } else if (!m_out) {
            const Handout& h = m_handouts[m_next];
            if (h.window) {
                CWnd::FromHandle(::GetDesktopWindow());
            }
            if (h.gdi) {
                CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
            }
            m_out = true;
            m_ticks = 0;
            // Right after handing out, each map must report exactly the kinds this step made and
            // no others.
            if ((CWnd::HasTempMap() != FALSE) != h.window || (AfxHasTempGdiObjects() != FALSE) != h.gdi) {
                Fail(std::string("right after handing out ") + h.name + ", the loop is told of " + Held());
            }
        } else if (!windows && !gdi) {
            ++m_next;
            m_out = false;
        } else if (++m_ticks == kTicks || ::GetTickCount() - m_start > kTimeoutMs) {
            Fail(std::string("the loop kept ") + m_handouts[m_next].name + " through " + std::to_string(m_ticks) +
                 " ticks: " + Held() + " left");
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    static std::string Held() {
        const bool windows = CWnd::HasTempMap() != FALSE, gdi = AfxHasTempGdiObjects() != FALSE;
        return windows && gdi ? "window and GDI wrappers"
               : windows      ? "window wrappers only"
               : gdi          ? "GDI wrappers only"
                              : "no wrappers";
    }
    void Fail(const std::string& what) {
        failure = what;
        // IDABORT ends the dialog, and the test prints the failure text as its message.
        EndDialog(IDABORT);
    }

    std::vector<Handout> m_handouts;
    size_t m_next = 0;
    bool m_out = false;
    int m_ticks = 0;
    DWORD m_start = 0;
};

BEGIN_MESSAGE_MAP(CIdleDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()
} // namespace

TEST(CDialog, TheModalLoopLetsGoOfTemporaryWrappersOnceIdle) {
    // Both kinds are cleared first, so the assertions and the dialog see only what this test
    // creates.
    CWnd::DeleteTempMap();
    AfxDeleteTempGdiObjects();
    ASSERT_FALSE(CWnd::HasTempMap());
    ASSERT_FALSE(AfxHasTempGdiObjects());
    // Each kind alone, then both: the loop must look at each kind, and let go of both when both are held.
    CIdleDialog dlg({{"a window wrapper", true, false}, {"a GDI wrapper", false, true}, {"both", true, true}});
    EXPECT_EQ(dlg.DoModal(), IDOK) << dlg.failure;
}
