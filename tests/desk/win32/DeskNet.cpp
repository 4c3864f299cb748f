/*
 * Implements the same desk network layer over Winsock. WSAStartup and WSACleanup bracket all use,
 * the clock is GetTickCount64, and sockets are made non-blocking with ioctlsocket. DeskWait waits
 * with select and a timeval. Send and receive clamp sizes to int, because Winsock counts bytes in
 * int. Failures carry the WSAGetLastError code; would-block is 0 for send and DESK_WOULD_BLOCK for
 * receive, as on POSIX.
 */
#include "DeskNet.h"

#include <winsock2.h>
#include <windows.h>

namespace {
// Reads WSAGetLastError, so it must run right after the failing call.
std::string SocketError(const char* what) {
    return std::string(what) + ": error " + std::to_string(WSAGetLastError());
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}
} // namespace

// Asks for Winsock 2.2; each successful start needs a matching DeskNetStop.
bool DeskNetStart(std::string& error) {
    WSADATA data;
    int result = WSAStartup(MAKEWORD(2, 2), &data);
    if (result != 0) {
        error = "WSAStartup: error " + std::to_string(result);
        return false;
    }
    return true;
}

void DeskNetStop() {
    WSACleanup();
}

uint64_t DeskNowMs() {
    // A 64-bit count of milliseconds since system start, so it does not wrap after about 49.7 days
    // as the 32-bit GetTickCount does.
    return GetTickCount64();
}

DeskSocket DeskUdpOpen(uint32_t bindAddress, std::string& error) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) {
        error = SocketError("socket");
        return kNoDeskSocket;
    }
    // Port 0 lets the system choose a free port.
    sockaddr_in sa = MakeAddress(bindAddress, 0);
    u_long nonBlocking = 1;
    if (bind(s, (const sockaddr*)&sa, sizeof sa) == SOCKET_ERROR || ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        error = SocketError("bind");
        closesocket(s);
        return kNoDeskSocket;
    }
    return (DeskSocket)s;
}

bool DeskUdpSendTo(DeskSocket socket, uint32_t address, uint16_t port, const void* data, size_t size,
                   std::string& error) {
    sockaddr_in sa = MakeAddress(address, port);
    // sendto takes an int length, so sizes beyond INT_MAX are refused rather than cut short by the
    // cast.
    if (size > 0x7FFFFFFF) {
        error = "sendto: datagram too large";
        return false;
    }
    int sent = sendto((SOCKET)socket, (const char*)data, (int)size, 0, (const sockaddr*)&sa, sizeof sa);
    // A datagram that went out only in part counts as a failure, just as an error does.
    if (sent == SOCKET_ERROR || (size_t)sent != size) {
        error = SocketError("sendto");
        return false;
    }
    return true;
}

void DeskClose(DeskSocket socket) {
    if (socket != kNoDeskSocket) {
        closesocket((SOCKET)socket);
    }
}

void DeskWait(const std::vector<DeskSocket>& sockets, uint32_t timeoutMs, std::vector<DeskSocket>& readable) {
    readable.clear();
    // select() with no socket at all fails at once on Windows instead of waiting.
    if (sockets.empty()) {
        // Sleeps through the whole timeout, so the loop still waits between turns.
        Sleep(timeoutMs);
        return;
    }
    fd_set set;
    FD_ZERO(&set);
    for (DeskSocket s : sockets) {
        // An fd_set holds at most FD_SETSIZE sockets; sockets beyond that are left out and can
        // never be reported readable.
        if (set.fd_count < FD_SETSIZE) {
            FD_SET((SOCKET)s, &set);
        }
    }
    // Splits milliseconds into seconds and microseconds; for example, 1500 ms becomes 1 s and
    // 500000 us.
    timeval tv = {(long)(timeoutMs / 1000), (long)(timeoutMs % 1000) * 1000};
    // Winsock ignores the first argument; on a timeout or an error, readable stays empty.
    if (select(0, &set, nullptr, nullptr, &tv) <= 0) {
        return;
    }
    // select leaves only the ready sockets in set, so membership now means readable.
    for (DeskSocket s : sockets) {
        if (FD_ISSET((SOCKET)s, &set)) {
            readable.push_back(s);
        }
    }
}

DeskSocket DeskTcpListen(uint32_t address, uint16_t& port, std::string& error) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        error = SocketError("socket");
        return kNoDeskSocket;
    }
    sockaddr_in sa = MakeAddress(address, port);
    int length = sizeof sa;
    u_long nonBlocking = 1;
    // getsockname reads back the bound address, so a requested port 0 learns the port the system
    // picked.
    if (bind(s, (const sockaddr*)&sa, sizeof sa) == SOCKET_ERROR || listen(s, 4) == SOCKET_ERROR ||
        getsockname(s, (sockaddr*)&sa, &length) == SOCKET_ERROR || ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        error = SocketError("listen");
        closesocket(s);
        return kNoDeskSocket;
    }
    port = ntohs(sa.sin_port);
    return (DeskSocket)s;
}

DeskSocket DeskTcpAccept(DeskSocket listener) {
    SOCKET s = accept((SOCKET)listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        return kNoDeskSocket;
    }
    BOOL one = TRUE;
    // TCP_NODELAY sends small writes at once instead of holding them back to batch them.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char*)&one, sizeof one);
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return (DeskSocket)s;
}

long DeskTcpSend(DeskSocket socket, const void* data, size_t size) {
    // Clamps the size to INT_MAX bytes; the caller sees how many bytes were taken and sends the
    // rest later.
    const int n = send((SOCKET)socket, (const char*)data, size > 0x7FFFFFFF ? 0x7FFFFFFF : (int)size, 0);
    if (n != SOCKET_ERROR) {
        return n;
    }
    // WSAEWOULDBLOCK means the send buffer is full, reported as 0 bytes taken; any other error is
    // -1.
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

long DeskTcpReceive(DeskSocket socket, void* buffer, size_t size) {
    const int n = recv((SOCKET)socket, (char*)buffer, size > 0x7FFFFFFF ? 0x7FFFFFFF : (int)size, 0);
    if (n != SOCKET_ERROR) {
        return n;
    }
    // 0 from recv means the peer closed, so would-block is reported as DESK_WOULD_BLOCK instead.
    return WSAGetLastError() == WSAEWOULDBLOCK ? DESK_WOULD_BLOCK : -1;
}
