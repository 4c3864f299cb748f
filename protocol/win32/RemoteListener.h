// CRemoteListener: desk discovery. Listens for "Loct" announcements on a UDP port (8810 for the program; tests
// pass a port of their own, 0 for one the system chooses), keeps the desk list of CRemoteListenerCore and ages
// it on a 1000 ms callback timer. It only receives: it never sends a datagram.
#pragma once

#include "framework/win32/AsyncSocket.h"
#include "protocol/RemoteListenerCore.h"
#include "protocol/RemoteNetworkPacket.h"

class CRemoteListener;

// The discovery socket. Each datagram is received straight into the packet buffer's own storage.
class CRemoteListenerSocket : public CAsyncSocket {
public:
    // The most bytes of a datagram that are looked at; a larger datagram is dropped whole.
    static constexpr DWORD kDatagramSize = 16384;

    CRemoteListenerSocket();
    ~CRemoteListenerSocket() override;

    // A socket of the type with address reuse, bound to port and localAddress (NULL: any). On failure the
    // socket is closed and the socket error kept for WSAGetLastError.
    BOOL CreateUdp(WORD port, int socketType, long events, const char* localAddress);
    void OnReceive(int error) override;

    CRemoteListener* m_owner = nullptr;
    CRemoteNetworkPacket m_datagram;
};

class CRemoteListener : public CRemoteListenerCore {
public:
    static constexpr WORD kDiscoveryPort = 8810;

    explicit CRemoteListener(WORD port = kDiscoveryPort);
    // Stop, then every record is deleted without notifications, then the socket goes.
    ~CRemoteListener() override;

    // Binds the socket and starts the ageing timer. A socket that cannot be bound leaves discovery silently off
    // (manual desks keep working). TRUE, also when already started.
    BOOL Start();
    // Kills the timer and closes the socket; the desk list stays as it is.
    void Stop();
    BOOL IsStarted() const { return m_started; }

    // The callback timer's function: OnTick on the listener given as context, then reading goes on if it was
    // held.
    static void TimerProc(void* context, DWORD user);

    // Whether the socket should leave the waiting datagrams where they are for now: once the ageing tick is
    // overdue, until it has run. A flood that keeps a read notification always queued would otherwise keep
    // WM_TIMER, WM_PAINT and input, which come only when no posted message waits, from the thread for good.
    BOOL HoldsReading();

    CRemoteListenerSocket& GetSocket() { return m_socket; }

private:
    BOOL m_started = FALSE;
    CRemoteListenerSocket m_socket;
    UINT_PTR m_timerId = 0;
    WORD m_listenPort;
    // GetTickCount64 at Start and at each tick: the real clock, since this is about the message queue.
    ULONGLONG m_lastTickAt = 0;
    BOOL m_readingHeld = FALSE;
};
