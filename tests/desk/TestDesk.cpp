/*
 * Runs the desk. It opens the record, starts networking and then every actor in the order they
 * were added. The loop then steps each actor and waits on their sockets until the earliest due
 * time. It stops at the duration, once all actors are finished, or at the turn cap. A failed start
 * returns 2; a normal stop records its reason and returns 0.
 */
#include "TestDesk.h"

#include <algorithm>
#include <cstdio>

namespace {
// A guard in case the clock stalls: no run takes more turns than this.
const uint64_t kMaxTurns = 50000000;
// The loop looks at the clock at least this often.
const uint64_t kMaxWaitMs = 1000;
} // namespace

int CTestDesk::Run() {
    std::string error;
    if (!m_options.recordPath.empty() && !m_recorder.Open(m_options.recordPath, error)) {
        fprintf(stderr, "testdesk: %s\n", error.c_str());
        return 2;
    }
    if (!DeskNetStart(error)) {
        fprintf(stderr, "testdesk: %s\n", error.c_str());
        return 2;
    }
    for (auto& actor : m_actors) {
        if (!actor->Start(*this, error)) {
            fprintf(stderr, "testdesk: %s\n", error.c_str());
            m_recorder.Line("failed %s", error.c_str());
            // The actors are destroyed before DeskNetStop is called, here and at the normal end.
            m_actors.clear();
            DeskNetStop();
            return 2;
        }
    }
    m_recorder.Line("started");

    const uint64_t end = DeskNowMs() + m_options.durationMs;
    std::vector<DeskSocket> sockets, readable;
    const char* reason = "duration";
    for (uint64_t turn = 0;; ++turn) {
        uint64_t now = DeskNowMs();
        if (now >= end || turn >= kMaxTurns) {
            break;
        }
        // With no actors this stays true, so the run ends at once as finished.
        bool allFinished = true;
        uint64_t next = end;
        sockets.clear();
        for (auto& actor : m_actors) {
            actor->Step(now);
            allFinished = allFinished && actor->IsFinished();
            next = std::min(next, actor->NextDueMs());
            actor->AddWaitSockets(sockets);
        }
        if (allFinished) {
            reason = "finished";
            break;
        }
        // The clock is read again because stepping takes time. A due time already past gives a
        // wait of 0, and the 1000 ms cap keeps the end check regular and the wait within uint32_t.
        now = DeskNowMs();
        uint64_t wait = next > now ? std::min(next - now, kMaxWaitMs) : 0;
        DeskWait(sockets, (uint32_t)wait, readable);
    }
    m_recorder.Line("stopped %s", reason);
    m_actors.clear();
    DeskNetStop();
    return 0;
}
