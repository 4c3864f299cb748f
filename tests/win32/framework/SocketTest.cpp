/*
 * Tests CAsyncSocket's window-message notifications over loopback UDP. CCountingSocket counts each
 * OnReceive call and reads at most one datagram per call. PumpUntil dispatches the thread's
 * messages, because notifications arrive as messages and are only handled while a loop runs. The
 * second test checks that each socket object gets its own notify message, so a stale message
 * carrying a reused handle is dropped.
 */
#include "framework/win32/Afx.h"

#include <gtest/gtest.h>

namespace {
class CCountingSocket : public CAsyncSocket {
public:
    // calls counts every notification; receives counts only the notifications that produced a
    // datagram.
    int receives = 0, calls = 0;
    void OnReceive(int) override {
        ++calls;
        DWORD pending = 0;
        // FIONREAD reports how many bytes are waiting. A notification with nothing pending returns
        // early, so it is never counted as a receive.
        if (!IOCtl(FIONREAD, &pending) || pending == 0) {
            return;
        }
        char buffer[64];
        CString address;
        UINT port = 0;
        if (ReceiveFrom(buffer, sizeof buffer, address, port) > 0) {
            ++receives;
            lastAddress = address;
        }
    }
    CString lastAddress;
};

// Runs the message loop until the condition holds or the time is up.
template <typename F> bool PumpUntil(F condition, DWORD timeoutMs = 5000) {
    DWORD start = ::GetTickCount();
    while (!condition()) {
        // The subtraction is done in unsigned DWORD, so it stays correct when GetTickCount wraps
        // around.
        if (::GetTickCount() - start > timeoutMs) {
            return false;
        }
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}
} // namespace

TEST(CAsyncSocket, DatagramsArriveAsNotificationsWithTheSender) {
    ASSERT_TRUE(AfxSocketInit());
    CCountingSocket receiver;
    // Port 0 lets the system choose a port; GetSockName reads back which one it chose.
    ASSERT_TRUE(receiver.Create(0, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    CString address;
    UINT port = 0;
    ASSERT_TRUE(receiver.GetSockName(address, port));
    CAsyncSocket sender;
    // The sender asks for no events, so only the receiver is notified.
    ASSERT_TRUE(sender.Create(0, SOCK_DGRAM, 0, "127.0.0.1"));
    ASSERT_EQ(sender.SendTo("hi", 2, port, "127.0.0.1"), 2);
    EXPECT_TRUE(PumpUntil([&] { return receiver.receives == 1; }));
    EXPECT_STREQ(receiver.lastAddress, "127.0.0.1");
}

TEST(CAsyncSocket, NotificationOfAClosedSocketIsNotDeliveredToItsSuccessor) {
    ASSERT_TRUE(AfxSocketInit());
    CCountingSocket first;
    ASSERT_TRUE(first.Create(0, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    // The message is saved before Close; the next lines expect Close to reset it to 0 and the next
    // socket to get a different one.
    UINT staleMessage = first.GetNotifyMessage();
    first.Close();
    EXPECT_EQ(first.GetNotifyMessage(), 0u);
    CCountingSocket second;
    ASSERT_TRUE(second.Create(0, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    ASSERT_NE(second.GetNotifyMessage(), staleMessage);
    // A notification queued for the old socket, carrying the handle the successor may have been given.
    CAsyncSocket::DispatchNotification(staleMessage, (WPARAM)second.m_hSocket, WSAMAKESELECTREPLY(FD_READ, 0));
    EXPECT_EQ(second.calls, 0);
    // The same handle sent with the current message is delivered. This proves the first call was
    // refused because of the message, not because of the handle.
    CAsyncSocket::DispatchNotification(second.GetNotifyMessage(), (WPARAM)second.m_hSocket,
                                       WSAMAKESELECTREPLY(FD_READ, 0));
    EXPECT_EQ(second.calls, 1);
}
