// The few socket and clock calls the test desk makes; posix/ and win32/ each implement them. Sockets are
// non-blocking; every wait takes a time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef intptr_t DeskSocket;
const DeskSocket kNoDeskSocket = -1;

bool DeskNetStart(std::string& error);
void DeskNetStop();

// Monotonic milliseconds.
uint64_t DeskNowMs();

// A UDP socket bound to the IPv4 address (host order) with a port the system chooses.
DeskSocket DeskUdpOpen(uint32_t bindAddress, std::string& error);
// Sends one datagram; false with the reason when the system refused it.
bool DeskUdpSendTo(DeskSocket socket, uint32_t address, uint16_t port, const void* data, size_t size,
                   std::string& error);
void DeskClose(DeskSocket socket);

// A TCP socket listening on the IPv4 address (host order) and port; port 0 lets the system pick, and port gets
// the port bound.
DeskSocket DeskTcpListen(uint32_t address, uint16_t& port, std::string& error);
// A connection waiting on the listener (non-blocking, no send delay), or kNoDeskSocket.
DeskSocket DeskTcpAccept(DeskSocket listener);
// Non-blocking send: the bytes taken, 0 when the socket would block, -1 on error.
long DeskTcpSend(DeskSocket socket, const void* data, size_t size);
// Non-blocking receive: the bytes read, 0 when the peer closed, DESK_WOULD_BLOCK when nothing is waiting, -1 on
// error.
const long DESK_WOULD_BLOCK = -2;
long DeskTcpReceive(DeskSocket socket, void* buffer, size_t size);

// Waits until one of the sockets is readable or timeoutMs has passed (no sockets: just the wait); readable gets
// the sockets that are.
void DeskWait(const std::vector<DeskSocket>& sockets, uint32_t timeoutMs, std::vector<DeskSocket>& readable);
