/*
 * Builds the "Loct" datagrams for the requested desks and sends them to kAnnounceAddress from a
 * CDeskAnnouncer actor. Start builds every datagram before opening any socket, then opens one UDP
 * socket per desk for that desk's source address. Step sends whichever desks are due in sender
 * order, and NextDueMs tells the caller when the next one is due. Everything in the schedule
 * follows from m_roundStartMs and m_next, which Step alone moves forward.
 */
#include "DeskAnnouncer.h"

#include "protocol/RemoteNetworkBuilder.h"

namespace {
const uint32_t kAnnounceAddress = 0x7F000001; // 127.0.0.1 only
} // namespace

// The field order is the passworded byte, the TCP port as two bytes with the low byte first, then
// the name. Splitting the port by hand makes the byte order independent of the host: port 0x1234
// is sent as 0x34, 0x12. An empty result means FinishPacket refused the packet.
std::vector<unsigned char> BuildLocateMessage(uint8_t passworded, uint16_t tcpPort, const std::string& name) {
    CRemoteNetworkBuilder builder;
    builder.WriteHeader(RemoteTag("Loct"));
    builder.Write(1, &passworded);
    const BYTE port[2] = {(BYTE)(tcpPort & 0xFF), (BYTE)(tcpPort >> 8)};
    builder.Write(2, port);
    builder.WriteString(name.c_str());
    if (!builder.FinishPacket()) {
        return {};
    }
    return std::vector<unsigned char>(builder.GetData(), builder.GetData() + builder.GetSize());
}

// Desk k gets source first + k and, when options.desks is set, the name with k + 1 appended. With
// name "Desk" and three desks, that is "Desk 1" to "Desk 3" from first to first + 2. One failed
// build empties the whole list, which Start reports as an error.
std::vector<DeskAnnouncement> AnnouncedDesks(const DeskOptions& options) {
    const uint32_t count = DeskCount(options), first = FirstDeskSource(options);
    std::vector<DeskAnnouncement> desks(count);
    for (uint32_t k = 0; k < count; ++k) {
        const std::string name = options.desks ? options.name + " " + std::to_string(k + 1) : options.name;
        desks[k].source = first + k;
        desks[k].datagram = BuildLocateMessage(options.passworded, options.tcpPort, name);
        if (desks[k].datagram.empty()) {
            return {};
        }
    }
    return desks;
}

// Start pushes a sender before opening its socket, so every sender that Start created is in
// m_senders here, even after a failed Start.
CDeskAnnouncer::~CDeskAnnouncer() {
    for (Sender& sender : m_senders) {
        DeskClose(sender.socket);
    }
}

// The round clock starts only after every socket is open, so the first desk is due at once on the
// first Step.
bool CDeskAnnouncer::Start(CTestDesk& desk, std::string& error) {
    m_desk = &desk;
    std::vector<DeskAnnouncement> desks = AnnouncedDesks(desk.Options());
    if (desks.empty()) {
        error = "cannot build the announcement";
        return false;
    }
    m_senders.reserve(desks.size());
    for (DeskAnnouncement& d : desks) {
        m_senders.push_back(Sender{std::move(d), kNoDeskSocket});
        m_senders.back().socket = DeskUdpOpen(m_senders.back().desk.source, error);
        if (m_senders.back().socket == kNoDeskSocket) {
            return false;
        }
    }
    m_roundStartMs = DeskNowMs();
    return true;
}

// With a 1000 ms period and 3 desks, the desks are due at +0, +333 and +666. Multiplying before
// dividing keeps each offset within a millisecond of its share of the period.
uint64_t CDeskAnnouncer::DueMs(size_t index) const {
    return m_roundStartMs + (uint64_t)index * m_desk->Options().periodMs / m_senders.size();
}

// One call sends at most one turn per sender. The loop stops at the first desk not yet due, when
// the round count is reached, or after every sender has had its turn.
void CDeskAnnouncer::Step(uint64_t nowMs) {
    if (IsFinished() || m_senders.empty()) {
        return;
    }
    const DeskOptions& o = m_desk->Options();
    // A whole period behind (the process stalled): the schedule moves on instead of catching up in a burst.
    if (nowMs >= DueMs(m_next) + o.periodMs) {
        m_roundStartMs += nowMs - DueMs(m_next);
    }
    for (size_t turn = 0; turn < m_senders.size() && !IsFinished() && DueMs(m_next) <= nowMs; ++turn) {
        const Sender& sender = m_senders[m_next];
        std::string error;
        if (!DeskUdpSendTo(sender.socket, kAnnounceAddress, o.udpPort, sender.desk.datagram.data(),
                           sender.desk.datagram.size(), error)) {
            m_desk->Recorder().Line("announce-failed %s", error.c_str());
            m_roundFailed = true;
        }
        // Wrapping back to the first sender closes a round. The next round starts one period after
        // this one began, not at nowMs, so a late round does not shift later ones.
        if (++m_next == m_senders.size()) {
            m_next = 0;
            ++m_rounds;
            m_roundStartMs += o.periodMs;
            if (!m_roundFailed) {
                m_desk->Recorder().Line("announced %u", (unsigned)m_rounds);
            }
            m_roundFailed = false;
        }
    }
}

// UINT64_MAX tells the caller that nothing will ever be due.
uint64_t CDeskAnnouncer::NextDueMs() const {
    return IsFinished() || m_senders.empty() ? UINT64_MAX : DueMs(m_next);
}

// A count of 0 announces without end. Before Start there is no desk, so the announcer is not
// finished.
bool CDeskAnnouncer::IsFinished() const {
    return m_desk && m_desk->Options().count != 0 && m_rounds >= m_desk->Options().count;
}
