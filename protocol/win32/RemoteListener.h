// CRemoteListener: desk discovery. Listens for "Loct" announcements on a UDP port (8810 for the program; tests
// pass a port of their own, 0 for one the system chooses), keeps the desk list of CRemoteListenerCore and ages
// it on a 1000 ms callback timer. It only receives: it never sends a datagram.
#pragma once

#include "foundation/CallbackTimer.h"
#include "framework/win32/AsyncSocket.h"
#include "protocol/RemoteListenerCore.h"
#include "protocol/RemoteNetworkPacket.h"

#include <cstdint>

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
    // Kills the timers and closes the socket; the desk list stays as it is.
    void Stop();
    BOOL IsStarted() const { return m_started; }

    // The callback timer's function: OnTick on the listener given as context, then reading goes on if it was
    // held.
    static void TimerProc(void* context, DWORD user);

    // Whether the socket should leave the waiting datagrams where they are for now: once no timer message of the
    // listener has run for 1500 ms, until the next one runs. A flood that keeps a read notification always queued
    // would otherwise keep WM_TIMER, WM_PAINT and input, which come only when no posted message waits, from the
    // thread for good. Held reading brings no further notification, so a hold begins only with a timer of its
    // own that ends it a tick's period later should the ageing tick not come first; when no timer can be made,
    // reading is not held. Called at each read notification, it also makes a tick that could not be made before.
    BOOL HoldsReading();

    CRemoteListenerSocket& GetSocket() { return m_socket; }

protected:
    // Makes a callback timer with this listener as context; 0 when none can be made. Tests put timers that fail
    // in its place.
    virtual UINT_PTR StartTimer(CallbackTimerFunc callback, UINT ms);

private:
    // The hold's own timer: reading goes on at its first message.
    static void ResumeTimerProc(void* context, DWORD user);
    void ResumeReading();

    BOOL m_started = FALSE;
    CRemoteListenerSocket m_socket;
    // The ageing tick; 0 while none could be made, and made again at the next read notification.
    UINT_PTR m_timerId = 0;
    UINT_PTR m_resumeTimerId = 0;
    WORD m_listenPort;
    // The millisecond clock (GetTime64) at Start and whenever a timer message of the listener ran. Timer messages come
    // only when no posted message, input or paint waits, so this is when the thread's queue was last seen drained.
    uint64_t m_drainedAt = 0;
    BOOL m_readingHeld = FALSE;
};
