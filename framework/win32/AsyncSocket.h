// CAsyncSocket: a Windows Sockets socket whose events (read, write, connect, close, accept) arrive as
// virtual calls on the user-interface thread. One hidden window receives every socket's WSAAsyncSelect
// notifications. Each socket registers under a notification message number of its own, so a notification
// still queued for a socket that has since closed is dropped, never delivered to a newer socket that got the
// same handle.
#pragma once

#include "framework/String.h"
#include "framework/WinTypes.h"

class CAsyncSocket {
public:
    SOCKET m_hSocket = INVALID_SOCKET;

    CAsyncSocket();
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // Socket of the type, registered for the events, bound to the port (0: any) and address (NULL: any).
    BOOL Create(UINT port = 0, int type = SOCK_STREAM,
                long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                LPCTSTR address = nullptr);
    // Socket of the type registered for the events, not yet bound.
    BOOL Socket(int type = SOCK_STREAM, long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
                int protocol = 0, int family = AF_INET);
    BOOL Bind(UINT port, LPCTSTR address = nullptr);
    BOOL AsyncSelect(long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
    BOOL SetSockOpt(int option, const void* value, int length, int level = SOL_SOCKET);
    BOOL GetSockOpt(int option, void* value, int* length, int level = SOL_SOCKET);
    BOOL IOCtl(long command, DWORD* argument);

    // Connects to a dotted address or a host name (resolved here, blocking). FALSE with WSAEWOULDBLOCK means
    // the connection is under way and OnConnect will tell.
    BOOL Connect(LPCTSTR host, UINT port);
    BOOL Connect(const SOCKADDR* address, int length);
    BOOL Listen(int backlog = 5);
    virtual BOOL Accept(CAsyncSocket& connected, SOCKADDR* address = nullptr, int* length = nullptr);

    virtual int Send(const void* buffer, int length, int flags = 0);
    virtual int Receive(void* buffer, int length, int flags = 0);
    int SendTo(const void* buffer, int length, UINT port, LPCTSTR host, int flags = 0);
    int SendTo(const void* buffer, int length, const SOCKADDR* to, int toLength, int flags = 0);
    // The sender's dotted address and port come back with the datagram.
    int ReceiveFrom(void* buffer, int length, CString& address, UINT& port, int flags = 0);
    int ReceiveFrom(void* buffer, int length, SOCKADDR* from, int* fromLength, int flags = 0);

    BOOL GetSockName(CString& address, UINT& port);
    BOOL GetPeerName(CString& address, UINT& port);
    BOOL ShutDown(int how = 1) { return ::shutdown(m_hSocket, how) != SOCKET_ERROR; }
    virtual void Close();

    static int GetLastError() { return ::WSAGetLastError(); }
    // The message number this socket's notifications carry (0 when closed).
    UINT GetNotifyMessage() const { return m_notifyMessage; }

    // Event handlers; error is the event's Windows Sockets error code, 0 for success.
    virtual void OnReceive(int error);
    virtual void OnSend(int error);
    virtual void OnOutOfBandData(int error);
    virtual void OnAccept(int error);
    virtual void OnConnect(int error);
    virtual void OnClose(int error);

    // Delivers one notification from the socket window; public for the window procedure.
    static void DispatchNotification(UINT message, WPARAM wParam, LPARAM lParam);

private:
    BOOL Register(long events);
    void Unregister();
    UINT m_notifyMessage = 0;
};
