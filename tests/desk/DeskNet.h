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

// Waits until one of the sockets is readable or timeoutMs has passed (no sockets: just the wait); readable gets
// the sockets that are.
void DeskWait(const std::vector<DeskSocket>& sockets, uint32_t timeoutMs, std::vector<DeskSocket>& readable);
