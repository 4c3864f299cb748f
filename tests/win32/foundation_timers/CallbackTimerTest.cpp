#include "foundation/win32/CallbackTimer.h"
#include "framework/win32/Afx.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
struct Counter {
    int calls = 0;
    DWORD lastUser = 0;
    UINT_PTR id = 0;   // the counter's own timer
    int killAfter = 0; // kills its own timer on this call
};

void Count(void* context, DWORD user) {
    Counter* c = static_cast<Counter*>(context);
    ++c->calls;
    c->lastUser = user;
    if (c->calls == c->killAfter) {
        KillCallbackTimer(c->id);
    }
}

// Runs the thread's messages until done() holds or the time-out passes; false on time-out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return true;
}

class CallbackTimer : public ::testing::Test {
protected:
    void TearDown() override {
        for (Counter* c : {&a, &b}) {
            if (c->id) {
                KillCallbackTimer(c->id);
            }
        }
        EXPECT_TRUE(g_CallbackTimerProcs.IsEmpty());
        EXPECT_TRUE(g_CallbackTimerContexts.IsEmpty());
        EXPECT_TRUE(g_CallbackTimerUserData.IsEmpty());
    }
    Counter a, b;
};
} // namespace

TEST_F(CallbackTimer, TwoTimersRunSideBySideEachWithItsOwnContext) {
    a.id = SetCallbackTimer(Count, 10, &a, 11);
    b.id = SetCallbackTimer(Count, 40, &b, 22);
    ASSERT_NE(a.id, 0u);
    ASSERT_NE(b.id, 0u);
    EXPECT_NE(a.id, b.id);
    ASSERT_TRUE(PumpUntil([&] { return a.calls >= 6 && b.calls >= 3; }));
    EXPECT_EQ(a.lastUser, 11u);
    EXPECT_EQ(b.lastUser, 22u);
}

TEST_F(CallbackTimer, NothingIsCalledAfterKillEvenForAQueuedTimerMessage) {
    a.id = SetCallbackTimer(Count, 10, &a, 0);
    b.id = SetCallbackTimer(Count, 10, &b, 0); // stays alive, so the system still accepts the procedure
    ASSERT_TRUE(PumpUntil([&] { return a.calls >= 1; }));
    UINT_PTR killed = a.id;
    KillCallbackTimer(killed);
    a.id = 0;
    const int callsAtKill = a.calls;
    // A timer message for it that was already in the queue, delivered the way the system delivers it.
    ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), WM_TIMER, killed, (LPARAM)CallbackTimerProc));
    CallbackTimerProc(nullptr, WM_TIMER, killed, 0);
    const int bAtKill = b.calls;
    ASSERT_TRUE(PumpUntil([&] { return b.calls >= bAtKill + 5; }));
    EXPECT_EQ(a.calls, callsAtKill);
}

TEST_F(CallbackTimer, ACallbackMayKillItsOwnTimer) {
    a.killAfter = 2;
    a.id = SetCallbackTimer(Count, 10, &a, 0);
    b.id = SetCallbackTimer(Count, 10, &b, 0);
    ASSERT_TRUE(PumpUntil([&] { return a.calls >= 2; }));
    a.id = 0; // killed by itself
    const int bAtKill = b.calls;
    ASSERT_TRUE(PumpUntil([&] { return b.calls >= bAtKill + 5; }));
    EXPECT_EQ(a.calls, 2);
}

TEST_F(CallbackTimer, AMissingCallbackMakesNoTimer) {
    EXPECT_EQ(SetCallbackTimer(nullptr, 10, &a, 0), 0u);
    KillCallbackTimer(0); // harmless
}

namespace {
// Ends itself with IDOK once its callback timer has fired three times inside its modal loop; a window timer
// cancels it if the callbacks never come.
class CTimerDialog : public CDialog {
public:
    CTimerDialog() : CDialog(IDD_TIMER_DIALOG) {}
    Counter counter;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        counter.id = SetCallbackTimer(Tick, 10, this, 0);
        ::SetTimer(m_hWnd, kWatchdog, 10000, nullptr);
        return TRUE;
    }

protected:
    static const UINT_PTR kWatchdog = 1;
    static void Tick(void* context, DWORD) {
        CTimerDialog* dlg = static_cast<CTimerDialog*>(context);
        if (++dlg->counter.calls == 3) {
            KillCallbackTimer(dlg->counter.id);
            dlg->counter.id = 0;
            dlg->EndDialog(IDOK);
        }
    }
    void OnTimer(UINT_PTR id) {
        if (id == kWatchdog) {
            EndDialog(IDCANCEL);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()
} // namespace

TEST_F(CallbackTimer, TimersKeepFiringInsideAModalDialogLoop) {
    CTimerDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.counter.calls, 3);
}
