/*
 * Backs CAsyncSocket with Windows Sockets' WSAAsyncSelect. Each socket is entered in a
 * process-wide map from handle to its owning object and notification message, and one lazily
 * created message-only window receives every notification. The window procedure hands messages in
 * the notification range to DispatchNotification, which finds the owner by handle, checks the
 * message number and calls the matching virtual handler. Socket (and so Create) and Accept
 * register a handle; Close stops notifications, unregisters and closes, in that order. Host names
 * resolve to IPv4 only.
 */
#include "framework/win32/AsyncSocket.h"

#include <ws2tcpip.h>

#include <unordered_map>

namespace {
// Notification message numbers: one per socket, taken in turn from this range, so a stale notification of a
// closed socket cannot match a newer socket on the same handle unless 16384 sockets were made in between.
const UINT kFirstNotifyMessage = WM_APP;
const UINT kNotifyMessageCount = 0x4000;
// Counter that picks the next message number; it only grows, and the modulo in Register keeps the
// result inside the range.
UINT g_nextNotify = 0;

// What delivery needs: the owning object and the message number it registered under.
struct Registration {
    CAsyncSocket* socket;
    UINT message;
};
// Function-local static, so the map exists on first use; keyed by socket handle, it holds at most
// one owner per handle.
std::unordered_map<SOCKET, Registration>& Registrations() {
    static std::unordered_map<SOCKET, Registration> map;
    return map;
}

// Messages outside the notification range go to the default procedure, so the window still answers
// ordinary system messages.
LRESULT CALLBACK SocketWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstNotifyMessage && message < kFirstNotifyMessage + kNotifyMessageCount) {
        CAsyncSocket::DispatchNotification(message, wParam, lParam);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// Registers the class and creates a message-only window (HWND_MESSAGE parent) on first call; if
// creation fails the handle stays null and the next call tries again.
HWND SocketWindow() {
    static HWND window = nullptr;
    if (!window) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = SocketWindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "TavloSocketWindow";
        ::RegisterClassA(&wc);
        window = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                   nullptr);
    }
    return window;
}

// Fills an IPv4 address for the port. A null or empty host means any address; otherwise dotted
// text is parsed, and a host name is looked up with gethostbyname, which blocks. A failed lookup
// sets WSAEINVAL and returns false.
bool ResolveIPv4(LPCTSTR host, UINT port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons((u_short)port);
    if (!host || !*host) {
        out.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    unsigned long dotted = ::inet_addr(host);
    // inet_addr returns INADDR_NONE both for bad text and for the broadcast address, so that
    // address is accepted by its text.
    if (dotted != INADDR_NONE || strcmp(host, "255.255.255.255") == 0) {
        out.sin_addr.s_addr = dotted;
        return true;
    }
    hostent* entry = ::gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) {
        ::WSASetLastError(WSAEINVAL);
        return false;
    }
    memcpy(&out.sin_addr, entry->h_addr_list[0], sizeof out.sin_addr);
    return true;
}
} // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() { Close(); }

BOOL CAsyncSocket::Create(UINT port, int type, long events, LPCTSTR address) {
    if (!Socket(type, events)) {
        return FALSE;
    }
    if (!Bind(port, address)) {
        // The error is saved before Close, whose calls could change it, and restored so the caller
        // sees why Bind failed.
        int error = GetLastError();
        Close();
        ::WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Socket(int type, long events, int protocol, int family) {
    // One object holds one handle; creating over an open one is refused rather than losing it.
    if (m_hSocket != INVALID_SOCKET) {
        ::WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    m_hSocket = ::socket(family, type, protocol);
    if (m_hSocket == INVALID_SOCKET) {
        return FALSE;
    }
    if (!Register(events)) {
        int error = GetLastError();
        Close();
        ::WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::Register(long events) {
    HWND window = SocketWindow();
    if (!window) {
        ::WSASetLastError(WSAENOBUFS);
        return FALSE;
    }
    // Wraps inside the range: when the counter reaches 16384, 16384 % 16384 = 0 gives WM_APP
    // again, the same message as the first registration.
    m_notifyMessage = kFirstNotifyMessage + (g_nextNotify++ % kNotifyMessageCount);
    Registrations()[m_hSocket] = {this, m_notifyMessage};
    return AsyncSelect(events);
}

void CAsyncSocket::Unregister() {
    auto& map = Registrations();
    auto it = map.find(m_hSocket);
    // Erased only while this object owns the entry, so another object registered under the same
    // handle keeps its registration.
    if (it != map.end() && it->second.socket == this) {
        map.erase(it);
    }
}

BOOL CAsyncSocket::AsyncSelect(long events) {
    return ::WSAAsyncSelect(m_hSocket, SocketWindow(), m_notifyMessage, events) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Bind(UINT port, LPCTSTR address) {
    sockaddr_in sa;
    if (!ResolveIPv4(address, port, sa)) {
        return FALSE;
    }
    return ::bind(m_hSocket, (const sockaddr*)&sa, sizeof sa) != SOCKET_ERROR;
}

BOOL CAsyncSocket::SetSockOpt(int option, const void* value, int length, int level) {
    return ::setsockopt(m_hSocket, level, option, (const char*)value, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockOpt(int option, void* value, int* length, int level) {
    return ::getsockopt(m_hSocket, level, option, (char*)value, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long command, DWORD* argument) {
    // ioctlsocket takes a u_long; the value goes in and comes back through it, and a null argument
    // passes 0 and returns nothing.
    u_long value = argument ? *argument : 0;
    BOOL ok = ::ioctlsocket(m_hSocket, command, &value) != SOCKET_ERROR;
    if (argument) {
        *argument = (DWORD)value;
    }
    return ok;
}

BOOL CAsyncSocket::Connect(LPCTSTR host, UINT port) {
    sockaddr_in sa;
    if (!ResolveIPv4(host, port, sa)) {
        return FALSE;
    }
    // An empty host resolves to the any-address, which cannot be a destination, so it fails with
    // WSAEADDRNOTAVAIL.
    if (sa.sin_addr.s_addr == htonl(INADDR_ANY)) {
        ::WSASetLastError(WSAEADDRNOTAVAIL);
        return FALSE;
    }
    return Connect((const SOCKADDR*)&sa, sizeof sa);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* address, int length) {
    return ::connect(m_hSocket, address, length) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int backlog) { return ::listen(m_hSocket, backlog) != SOCKET_ERROR; }

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, SOCKADDR* address, int* length) {
    SOCKET s = ::accept(m_hSocket, address, length);
    if (s == INVALID_SOCKET) {
        return FALSE;
    }
    // Any handle the target already held is closed first. The accepted socket is registered for
    // read, write, out-of-band and close events, not accept or connect.
    connected.Close();
    connected.m_hSocket = s;
    if (!connected.Register(FD_READ | FD_WRITE | FD_OOB | FD_CLOSE)) {
        connected.Close();
        return FALSE;
    }
    return TRUE;
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    return ::send(m_hSocket, (const char*)buffer, length, flags);
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    return ::recv(m_hSocket, (char*)buffer, length, flags);
}

int CAsyncSocket::SendTo(const void* buffer, int length, UINT port, LPCTSTR host, int flags) {
    sockaddr_in sa;
    if (!ResolveIPv4(host, port, sa)) {
        return SOCKET_ERROR;
    }
    return SendTo(buffer, length, (const SOCKADDR*)&sa, sizeof sa, flags);
}

int CAsyncSocket::SendTo(const void* buffer, int length, const SOCKADDR* to, int toLength, int flags) {
    return ::sendto(m_hSocket, (const char*)buffer, length, flags, to, toLength);
}

int CAsyncSocket::ReceiveFrom(void* buffer, int length, CString& address, UINT& port, int flags) {
    sockaddr_in sa = {};
    int saLength = sizeof sa;
    int n = ReceiveFrom(buffer, length, (SOCKADDR*)&sa, &saLength, flags);
    if (n != SOCKET_ERROR) {
        // The sender is read as IPv4; inet_ntoa gives its dotted form.
        address = ::inet_ntoa(sa.sin_addr);
        port = ntohs(sa.sin_port);
    }
    return n;
}

int CAsyncSocket::ReceiveFrom(void* buffer, int length, SOCKADDR* from, int* fromLength, int flags) {
    return ::recvfrom(m_hSocket, (char*)buffer, length, flags, from, fromLength);
}

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) {
    sockaddr_in sa = {};
    int length = sizeof sa;
    if (::getsockname(m_hSocket, (sockaddr*)&sa, &length) == SOCKET_ERROR) {
        return FALSE;
    }
    address = ::inet_ntoa(sa.sin_addr);
    port = ntohs(sa.sin_port);
    return TRUE;
}

BOOL CAsyncSocket::GetPeerName(CString& address, UINT& port) {
    sockaddr_in sa = {};
    int length = sizeof sa;
    if (::getpeername(m_hSocket, (sockaddr*)&sa, &length) == SOCKET_ERROR) {
        return FALSE;
    }
    address = ::inet_ntoa(sa.sin_addr);
    port = ntohs(sa.sin_port);
    return TRUE;
}

// Notifications are switched off and the entry removed before the handle is closed, so once the
// handle can be reused no message reaches this object.
void CAsyncSocket::Close() {
    if (m_hSocket == INVALID_SOCKET) {
        return;
    }
    ::WSAAsyncSelect(m_hSocket, SocketWindow(), 0, 0);
    Unregister();
    ::closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
    m_notifyMessage = 0;
}

void CAsyncSocket::DispatchNotification(UINT message, WPARAM wParam, LPARAM lParam) {
    auto& map = Registrations();
    // wParam carries the socket handle; the stored message must match too, so a stale message for
    // a reused handle misses.
    auto it = map.find((SOCKET)wParam);
    if (it == map.end() || it->second.message != message) {
        return; // a socket that has closed since: dropped
    }
    CAsyncSocket* socket = it->second.socket;
    // lParam packs the error code in its high word and the event in its low word.
    int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ:
        socket->OnReceive(error);
        break;
    case FD_WRITE:
        socket->OnSend(error);
        break;
    case FD_OOB:
        socket->OnOutOfBandData(error);
        break;
    case FD_ACCEPT:
        socket->OnAccept(error);
        break;
    case FD_CONNECT:
        socket->OnConnect(error);
        break;
    case FD_CLOSE:
        socket->OnClose(error);
        break;
    default:
        break;
    }
}

// The default handlers ignore the event; subclasses override the ones they need.
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
