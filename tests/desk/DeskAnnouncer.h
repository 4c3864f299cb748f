// Announces the desk with "Loct" datagrams to 127.0.0.1 on the options' UDP port, every period, from the
// options' source address.
#pragma once

#include "TestDesk.h"

#include <string>
#include <vector>

// The bytes of one "Loct" datagram.
std::vector<unsigned char> BuildLocateMessage(uint8_t passworded, uint16_t tcpPort, const std::string& name);

class CDeskAnnouncer : public CDeskActor {
public:
    ~CDeskAnnouncer() override;
    bool Start(CTestDesk& desk, std::string& error) override;
    void Step(uint64_t nowMs) override;
    uint64_t NextDueMs() const override { return IsFinished() ? UINT64_MAX : m_nextMs; }
    bool IsFinished() const override;

private:
    CTestDesk* m_desk = nullptr;
    DeskSocket m_socket = kNoDeskSocket;
    std::vector<unsigned char> m_datagram;
    uint64_t m_nextMs = 0;
    uint32_t m_sent = 0;
};
