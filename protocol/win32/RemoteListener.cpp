#include "protocol/win32/RemoteListener.h"

#include "foundation/CallbackTimer.h"
#include "foundation/XTime.h"

namespace {
const UINT kTickMs = 1000;
// Datagrams handled per read notification. Winsock posts a new FD_READ after each receive while data is still
// waiting, so the rest follow on the next notification and other posted messages take their turn meanwhile.
const int kMaxDatagramsPerNotification = 64;
// No timer message for this long, half as much again as the tick's period, means the queue has not been drained
// meanwhile.
const uint64_t kDrainOverdueMs = kTickMs + kTickMs / 2;
// The hold's own timer, of the tick's period: a running tick falls due no later than this, so it ends the hold and
// has its turn; this timer ends a hold only once the tick has stopped.
const UINT kResumeMs = kTickMs;
} // namespace

CRemoteListenerSocket::CRemoteListenerSocket() {
    m_datagram.Assign(kDatagramSize, nullptr, 0, 0);
}

CRemoteListenerSocket::~CRemoteListenerSocket() = default;

BOOL CRemoteListenerSocket::CreateUdp(WORD port, int socketType, long events, const char* localAddress) {
    if (!Socket(socketType, events, 0, AF_INET)) {
        return FALSE;
    }
    BOOL reuse = TRUE;
    if (!SetSockOpt(SO_REUSEADDR, &reuse, sizeof reuse) || !Bind(port, localAddress)) {
        int error = GetLastError();
        Close();
        ::WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

void CRemoteListenerSocket::OnReceive(int error) {
    // Held: without a receive Winsock posts no further notification; reading goes on at the listener's next timer
    // message.
    if (m_owner && m_owner->HoldsReading()) {
        CAsyncSocket::OnReceive(error);
        return;
    }
    for (int i = 0; i < kMaxDatagramsPerNotification; ++i) {
        BYTE* storage = m_datagram.GetBuffer();
        DWORD capacity = m_datagram.GetCapacity();
        if (!storage || capacity == 0) {
            break;
        }
        CString address;
        UINT port = 0;
        int received = ReceiveFrom(storage, (int)capacity, address, port);
        if (received == SOCKET_ERROR) {
            // A datagram larger than the buffer is consumed with WSAEMSGSIZE: it is dropped whole and the next
            // one follows. Every other error (WSAEWOULDBLOCK, or one that repeats) ends the loop.
            if (GetLastError() == WSAEMSGSIZE) {
                continue;
            }
            break;
        }
        m_datagram.SetSize((DWORD)received);
        if (m_owner) {
            m_owner->OnLocateMessage(&m_datagram, address, port);
        }
    }
    CAsyncSocket::OnReceive(error);
}

CRemoteListener::CRemoteListener(WORD port) : m_listenPort(port) {}

CRemoteListener::~CRemoteListener() {
    Stop();
    DeleteAllDesks();
}

UINT_PTR CRemoteListener::StartTimer(CallbackTimerFunc callback, UINT ms) {
    return SetCallbackTimer(callback, ms, this, 0);
}

BOOL CRemoteListener::Start() {
    if (m_started) {
        return TRUE;
    }
    m_socket.m_owner = this;
    // A failure leaves discovery off without a word; the timer still ages what the list holds.
    m_socket.CreateUdp(m_listenPort, SOCK_DGRAM, FD_READ, nullptr);
    m_timerId = StartTimer(TimerProc, kTickMs);
    m_drainedAt = GetTime64();
    m_readingHeld = FALSE;
    m_started = TRUE;
    return TRUE;
}

void CRemoteListener::Stop() {
    if (!m_started) {
        return;
    }
    KillCallbackTimer(m_timerId);
    m_timerId = 0;
    KillCallbackTimer(m_resumeTimerId);
    m_resumeTimerId = 0;
    m_readingHeld = FALSE;
    m_socket.Close();
    m_started = FALSE;
}

void CRemoteListener::TimerProc(void* context, DWORD) {
    if (!context) {
        return;
    }
    CRemoteListener* listener = static_cast<CRemoteListener*>(context);
    listener->m_drainedAt = GetTime64();
    listener->OnTick();
    listener->ResumeReading();
}

void CRemoteListener::ResumeTimerProc(void* context, DWORD) {
    if (!context) {
        return;
    }
    CRemoteListener* listener = static_cast<CRemoteListener*>(context);
    listener->m_drainedAt = GetTime64();
    listener->ResumeReading();
}

void CRemoteListener::ResumeReading() {
    if (m_resumeTimerId) {
        KillCallbackTimer(m_resumeTimerId);
        m_resumeTimerId = 0;
    }
    if (m_readingHeld) {
        m_readingHeld = FALSE;
        // A receive makes Winsock notify again while datagrams wait.
        m_socket.OnReceive(0);
    }
}

BOOL CRemoteListener::HoldsReading() {
    if (m_readingHeld || !m_started) {
        return m_readingHeld;
    }
    if (!m_timerId) {
        // Without the tick nothing ages out; it may be made now though it could not be before.
        m_timerId = StartTimer(TimerProc, kTickMs);
    }
    if (GetTime64() - m_drainedAt <= kDrainOverdueMs) {
        return FALSE;
    }
    m_resumeTimerId = StartTimer(ResumeTimerProc, kResumeMs);
    // Without a timer to end it, a hold would last for good: reading goes on unheld instead.
    m_readingHeld = m_resumeTimerId != 0;
    return m_readingHeld;
}
