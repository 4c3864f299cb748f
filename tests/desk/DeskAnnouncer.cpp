#include "DeskAnnouncer.h"

#include "protocol/RemoteNetworkBuilder.h"

namespace {
const uint32_t kAnnounceAddress = 0x7F000001; // 127.0.0.1 only
} // namespace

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

CDeskAnnouncer::~CDeskAnnouncer() {
    DeskClose(m_socket);
}

bool CDeskAnnouncer::Start(CTestDesk& desk, std::string& error) {
    m_desk = &desk;
    const DeskOptions& o = desk.Options();
    m_datagram = BuildLocateMessage(o.passworded, o.tcpPort, o.name);
    if (m_datagram.empty()) {
        error = "cannot build the announcement";
        return false;
    }
    m_socket = DeskUdpOpen(o.source, error);
    if (m_socket == kNoDeskSocket) {
        return false;
    }
    m_nextMs = DeskNowMs();
    return true;
}

void CDeskAnnouncer::Step(uint64_t nowMs) {
    if (IsFinished() || nowMs < m_nextMs) {
        return;
    }
    const DeskOptions& o = m_desk->Options();
    std::string error;
    if (DeskUdpSendTo(m_socket, kAnnounceAddress, o.udpPort, m_datagram.data(), m_datagram.size(), error)) {
        m_desk->Recorder().Line("announced %u", (unsigned)(m_sent + 1));
    } else {
        m_desk->Recorder().Line("announce-failed %s", error.c_str());
    }
    ++m_sent;
    // Keeps the period without bursts after a stall.
    m_nextMs = nowMs + o.periodMs;
}

bool CDeskAnnouncer::IsFinished() const {
    return m_desk && m_desk->Options().count != 0 && m_sent >= m_desk->Options().count;
}
