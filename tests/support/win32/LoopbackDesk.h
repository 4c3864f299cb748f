// The desk side of one display link inside a test process: listens on 127.0.0.1 with a port the system picks,
// accepts one connection, records what arrives and sends what the test asks. Every call is non-blocking; tests
// pump their message loop with PumpUntil, which also polls the desk.
#pragma once

#include "../RecordingDisplayCore.h"

#include <winsock2.h>

#include <functional>

class CLoopbackDesk {
public:
    CLoopbackDesk();
    ~CLoopbackDesk();
    CLoopbackDesk(const CLoopbackDesk&) = delete;
    CLoopbackDesk& operator=(const CLoopbackDesk&) = delete;

    bool IsListening() const { return m_listener != INVALID_SOCKET; }
    UINT GetPort() const { return m_port; }
    bool IsConnected() const { return m_peer != INVALID_SOCKET; }
    bool PeerClosed() const { return m_peerClosed; }

    // Accepts a waiting connection and reads what has arrived.
    void Poll();
    bool Send(const Bytes& bytes);
    // Stops reading, so the display's sends back up once the socket buffers are full.
    void SetReading(bool reading) { m_reading = reading; }
    void CloseConnection();

    Bytes received;
    std::vector<SentPacket> Packets() const { return SplitPackets(received); }
    int Count(const char* tag) const;

private:
    bool m_started = false;
    SOCKET m_listener = INVALID_SOCKET;
    SOCKET m_peer = INVALID_SOCKET;
    UINT m_port = 0;
    bool m_reading = true;
    bool m_peerClosed = false;
};

// Runs the thread's message loop (and polls the desks) until the condition holds or timeoutMs has passed.
bool PumpAndPollUntil(const std::function<bool()>& condition, std::initializer_list<CLoopbackDesk*> desks = {},
               DWORD timeoutMs = 10000);
