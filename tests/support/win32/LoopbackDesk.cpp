/*
 * Implements the desk declared in the header. The constructor starts Winsock and opens a
 * non-blocking listener on the loopback address with a port the system picks. Poll takes at most
 * one peer and appends what it sends to received. Send retries on WSAEWOULDBLOCK for up to 5 s.
 * PumpAndPollUntil alternates polling with message dispatch. The destructor closes the peer, then
 * the listener, and calls WSACleanup only when WSAStartup succeeded.
 */
#include "LoopbackDesk.h"

#include "framework/win32/Afx.h"

CLoopbackDesk::CLoopbackDesk() {
    WSADATA data;
    m_started = ::WSAStartup(MAKEWORD(1, 1), &data) == 0; // counted: the test's own start-up may come later
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listener == INVALID_SOCKET) {
        return;
    }
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below writes the chosen port back into sa.
    sa.sin_port = 0;
    int length = sizeof sa;
    u_long nonBlocking = 1;
    // If any of the four steps fails, there is no listener: IsListening is false and m_port stays
    // 0.
    if (::bind(m_listener, (sockaddr*)&sa, sizeof sa) == SOCKET_ERROR || ::listen(m_listener, 4) == SOCKET_ERROR ||
        ::getsockname(m_listener, (sockaddr*)&sa, &length) == SOCKET_ERROR ||
        ::ioctlsocket(m_listener, FIONBIO, &nonBlocking) == SOCKET_ERROR) {
        ::closesocket(m_listener);
        m_listener = INVALID_SOCKET;
        return;
    }
    m_port = ntohs(sa.sin_port);
}

CLoopbackDesk::~CLoopbackDesk() {
    CloseConnection();
    if (m_listener != INVALID_SOCKET) {
        ::closesocket(m_listener);
    }
    if (m_started) {
        ::WSACleanup();
    }
}

void CLoopbackDesk::CloseConnection() {
    if (m_peer != INVALID_SOCKET) {
        ::closesocket(m_peer);
        m_peer = INVALID_SOCKET;
    }
}

void CLoopbackDesk::Poll() {
    // A connection is accepted only while there is no peer; later ones wait in the backlog of 4
    // until CloseConnection.
    if (m_peer == INVALID_SOCKET && m_listener != INVALID_SOCKET) {
        SOCKET s = ::accept(m_listener, nullptr, nullptr);
        if (s != INVALID_SOCKET) {
            u_long nonBlocking = 1;
            ::ioctlsocket(s, FIONBIO, &nonBlocking);
            m_peer = s;
            // Reset for each new peer, so a close seen on the previous one does not carry over.
            m_peerClosed = false;
        }
    }
    // With reading off, data stays in the socket buffers and received does not grow.
    if (m_peer == INVALID_SOCKET || !m_reading) {
        return;
    }
    char buffer[8192];
    // At most 1024 reads of 8192 bytes (8 MB) per call, so a peer that keeps sending cannot hold
    // the loop. A result of 0 is an orderly close; a negative result, including WSAEWOULDBLOCK
    // when nothing is waiting, ends the reads without marking the peer closed.
    for (int i = 0; i < 1024; ++i) {
        const int n = ::recv(m_peer, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.insert(received.end(), (BYTE*)buffer, (BYTE*)buffer + n);
            continue;
        }
        if (n == 0) {
            m_peerClosed = true;
        }
        break;
    }
}

bool CLoopbackDesk::Send(const Bytes& bytes) {
    size_t at = 0;
    const DWORD start = ::GetTickCount();
    // The loop ends when every byte has gone, the peer is gone or 5000 ms have passed. Only the
    // first case returns true, and an empty Bytes returns true even with no peer.
    while (m_peer != INVALID_SOCKET && at < bytes.size() && ::GetTickCount() - start < 5000) {
        const int n = ::send(m_peer, (const char*)bytes.data() + at, (int)(bytes.size() - at), 0);
        if (n > 0) {
            at += (size_t)n;
        } else if (::WSAGetLastError() == WSAEWOULDBLOCK) {
            ::Sleep(1);
        } else {
            return false;
        }
    }
    return at == bytes.size();
}

int CLoopbackDesk::Count(const char* tag) const {
    int n = 0;
    for (const SentPacket& p : Packets()) {
        n += p.tag == tag;
    }
    return n;
}

bool PumpAndPollUntil(const std::function<bool()>& condition, std::initializer_list<CLoopbackDesk*> desks, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        for (CLoopbackDesk* desk : desks) {
            // Desks are polled before the condition is tested, so the condition sees what arrived
            // since the last pass.
            desk->Poll();
        }
        if (condition()) {
            return true;
        }
        if (::GetTickCount() - start > timeoutMs) {
            return false;
        }
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
