// The test desk: a set of actors (the announcer and the display side) driven by one loop that ends when
// every actor is finished or the duration is over, whichever comes first.
#pragma once

#include "DeskNet.h"
#include "DeskOptions.h"
#include "DeskRecorder.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTestDesk;

// One part of the desk's behaviour. Step is called on every turn of the loop; between turns the loop sleeps
// until the earliest NextDueMs or until one of the actors' sockets is readable.
class CDeskActor {
public:
    virtual ~CDeskActor() = default;
    // false: the desk cannot run (the reason goes to error).
    virtual bool Start(CTestDesk& desk, std::string& error) = 0;
    virtual void Step(uint64_t nowMs) = 0;
    // When Step next has work that no socket will signal; UINT64_MAX when none.
    virtual uint64_t NextDueMs() const = 0;
    virtual void AddWaitSockets(std::vector<DeskSocket>&) const {}
    // A finished actor lets the desk end before its duration.
    virtual bool IsFinished() const = 0;
};

class CTestDesk {
public:
    explicit CTestDesk(const DeskOptions& options) : m_options(options) {}

    const DeskOptions& Options() const { return m_options; }
    // The display port once the display side has bound it (the system picks it for --tcp-port 0).
    void SetTcpPort(uint16_t port) { m_options.tcpPort = port; }
    CDeskRecorder& Recorder() { return m_recorder; }
    void AddActor(std::unique_ptr<CDeskActor> actor) { m_actors.push_back(std::move(actor)); }

    // Runs until every actor is finished or the duration is over; the process exit code.
    int Run();

private:
    DeskOptions m_options;
    CDeskRecorder m_recorder;
    std::vector<std::unique_ptr<CDeskActor>> m_actors;
};
