/*
 * Implements the desk's network layer over POSIX sockets: a monotonic millisecond clock,
 * non-blocking UDP sockets bound to a port the system picks, and non-blocking TCP listen, accept,
 * send and receive. A caller opens sockets and passes them to DeskWait, which polls them for
 * readability with a timeout. It then calls the non-blocking operations on the sockets DeskWait
 * reports. Open and send failures come back as text built from errno. Send reports would-block as
 * 0, receive reports it as DESK_WOULD_BLOCK, and other failures are -1.
 */
#include "DeskNet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {
// Reads errno, so it must run right after the failing call, before anything else can change errno.
std::string SystemError(const char* what) {
    return std::string(what) + ": " + strerror(errno);
}

// Address and port arrive in host byte order and are stored in network byte order, as sockaddr_in
// needs.
sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}
} // namespace

bool DeskNetStart(std::string&) {
    // One socket per announced desk: a large network needs more than the usual soft limit of descriptors.
    rlimit limit = {};
    // Raises only the soft limit, and only up to the hard limit; a failure of either call is
    // ignored and start still succeeds.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return true;
}

void DeskNetStop() {}

uint64_t DeskNowMs() {
    timespec ts = {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // A monotonic clock, so wall-clock changes never move the loop's deadlines; for example, 5 s
    // and 250000000 ns give 5250 ms.
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

DeskSocket DeskUdpOpen(uint32_t bindAddress, std::string& error) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        error = SystemError("socket");
        return kNoDeskSocket;
    }
    // Port 0 lets the system choose a free port.
    sockaddr_in sa = MakeAddress(bindAddress, 0);
    // Non-blocking, so a receive never stalls the loop; a failure of fcntl is reported under the
    // "bind" label too.
    if (bind(s, (const sockaddr*)&sa, sizeof sa) != 0 || fcntl(s, F_SETFL, O_NONBLOCK) != 0) {
        error = SystemError("bind");
        close(s);
        return kNoDeskSocket;
    }
    return s;
}

bool DeskUdpSendTo(DeskSocket socket, uint32_t address, uint16_t port, const void* data, size_t size,
                   std::string& error) {
    sockaddr_in sa = MakeAddress(address, port);
    ssize_t sent = sendto((int)socket, data, size, 0, (const sockaddr*)&sa, sizeof sa);
    // A datagram that went out only in part counts as a failure, just as an error does.
    if (sent < 0 || (size_t)sent != size) {
        error = SystemError("sendto");
        return false;
    }
    return true;
}

void DeskClose(DeskSocket socket) {
    if (socket != kNoDeskSocket) {
        close((int)socket);
    }
}

// Fills readable with the sockets that have data, a hang-up or an error; a timeout or a poll
// failure leaves it empty.
void DeskWait(const std::vector<DeskSocket>& sockets, uint32_t timeoutMs, std::vector<DeskSocket>& readable) {
    readable.clear();
    std::vector<pollfd> fds;
    for (DeskSocket s : sockets) {
        fds.push_back({(int)s, POLLIN, 0});
    }
    // With no sockets, poll only sleeps for the timeout.
    int n = poll(fds.empty() ? nullptr : fds.data(), fds.size(), (int)timeoutMs);
    if (n <= 0) {
        return;
    }
    for (const pollfd& fd : fds) {
        // Hang-up and error count as readable so the caller's next receive sees the end of stream
        // or the failure.
        if (fd.revents & (POLLIN | POLLHUP | POLLERR)) {
            readable.push_back(fd.fd);
        }
    }
}

DeskSocket DeskTcpListen(uint32_t address, uint16_t& port, std::string& error) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        error = SystemError("socket");
        return kNoDeskSocket;
    }
    int one = 1;
    // SO_REUSEADDR lets a new run bind the same port while old connections still linger.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = MakeAddress(address, port);
    socklen_t length = sizeof sa;
    // getsockname reads back the bound address, which is how a requested port 0 learns the port
    // the system picked.
    if (bind(s, (const sockaddr*)&sa, sizeof sa) != 0 || listen(s, 4) != 0 ||
        getsockname(s, (sockaddr*)&sa, &length) != 0 || fcntl(s, F_SETFL, O_NONBLOCK) != 0) {
        error = SystemError("listen");
        close(s);
        return kNoDeskSocket;
    }
    port = ntohs(sa.sin_port);
    return s;
}

// The listener is non-blocking, so with no pending connection this returns kNoDeskSocket at once.
DeskSocket DeskTcpAccept(DeskSocket listener) {
    int s = accept((int)listener, nullptr, nullptr);
    if (s < 0) {
        return kNoDeskSocket;
    }
    int one = 1;
    // TCP_NODELAY sends small writes at once instead of holding them back to batch them.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(s, F_SETFL, O_NONBLOCK);
    return s;
}

long DeskTcpSend(DeskSocket socket, const void* data, size_t size) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    ssize_t n = send((int)socket, data, size, MSG_NOSIGNAL);
    if (n >= 0) {
        return (long)n;
    }
    // A full send buffer reports 0 bytes taken, so the caller tries again later; any other error
    // is -1.
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

long DeskTcpReceive(DeskSocket socket, void* buffer, size_t size) {
    ssize_t n = recv((int)socket, buffer, size, 0);
    if (n >= 0) {
        return (long)n;
    }
    // Receive cannot use 0 for would-block, because 0 from recv means the peer closed;
    // DESK_WOULD_BLOCK keeps the two apart.
    return errno == EAGAIN || errno == EWOULDBLOCK ? DESK_WOULD_BLOCK : -1;
}
