// Announces desks with "Loct" datagrams to 127.0.0.1 on the options' UDP port: every desk once per period, each
// from its own source address, the desks spread evenly over the period so that a large network arrives as a
// steady stream rather than in bursts.
#pragma once

#include "TestDesk.h"

#include <string>
#include <vector>

// The bytes of one "Loct" datagram.
std::vector<unsigned char> BuildLocateMessage(uint8_t passworded, uint16_t tcpPort, const std::string& name);

// One announced desk: the address it sends from (host order) and its datagram.
struct DeskAnnouncement {
    uint32_t source = 0;
    std::vector<unsigned char> datagram;
};

// The desks the options ask for, in sending order: one desk named by --name, or with --desks N desks named
// "NAME 1" to "NAME N" from consecutive addresses. Empty when a datagram cannot be built.
std::vector<DeskAnnouncement> AnnouncedDesks(const DeskOptions& options);

class CDeskAnnouncer : public CDeskActor {
public:
    ~CDeskAnnouncer() override;
    bool Start(CTestDesk& desk, std::string& error) override;
    void Step(uint64_t nowMs) override;
    uint64_t NextDueMs() const override;
    bool IsFinished() const override;

private:
    uint64_t DueMs(size_t index) const;

    struct Sender {
        DeskAnnouncement desk;
        DeskSocket socket = kNoDeskSocket;
    };

    CTestDesk* m_desk = nullptr;
    std::vector<Sender> m_senders;
    // Desk k of n is due at m_roundStartMs + k * period / n.
    uint64_t m_roundStartMs = 0;
    size_t m_next = 0;
    // Completed rounds: every desk has announced this many times. A round is recorded when none of its sends
    // failed.
    uint32_t m_rounds = 0;
    bool m_roundFailed = false;
};
