// The test desk's command line. Each option is one row of the table in DeskOptions.cpp; add a field here and a
// row there to extend it.
#pragma once

#include <cstdint>
#include <string>

struct DeskOptions {
    std::string name = "Test Desk"; // --name TEXT: the announced desk name
    uint16_t tcpPort = 8811;        // --tcp-port N: the announced display port
    uint8_t passworded = 0;         // --passworded [N]: the announced flag byte (1 without N)
    uint16_t udpPort = 8810;        // --udp-port N: where announcements go, always on 127.0.0.1
    uint32_t source = 0;            // --source 127.X.X.X: the (first) desk's address, host order; 0: the default
    uint32_t desks = 0;             // --desks N: desks announced, each from its own address counting up; 0: one
    uint32_t periodMs = 1000;       // --period MS: time between announcements
    uint32_t count = 0;             // --count N: announcements to send, 0 = until the duration ends
    uint64_t durationMs = 60000;    // --duration S (or Nms): the desk stops by itself after this
    std::string recordPath;         // --record FILE: what the desk did and received, one line per event
    bool announce = true;           // --no-announce: no "Loct" datagrams
    // The display side (TCP, on the source address at tcpPort; 0 lets the system pick and the record names it).
    bool display = false;           // --display: take one display connection and answer it
    bool checkPassword = false;     // --password TEXT: the password Conn must carry (else any is taken)
    std::string password;
    bool refuse = false;            // --refuse: answer Conn with code 2
    bool noInfo = false;            // --no-info: leave DIRq unanswered
    bool variableSize = false;      // --variable-size: DIRs offers a variable-size display
    uint16_t deskWord = 0x0102;     // --desk-word N: the word of DIRs and CRsp
    bool pings = true;              // --no-pings: send no DPng once connected
    uint64_t silenceAfterMs = 0;    // --silence-after MS: send nothing from MS after connecting (0: never)
    std::string play;               // --play LIST: scripted streams once connected (see DeskDisplay.h)
    bool demo = false;              // --demo: the demonstration page on every link (DeskDemo.h); sets display
    bool help = false;              // --help
};

// Fills options from the arguments; false with a message naming the faulty argument.
bool ParseDeskOptions(int argc, const char* const* argv, DeskOptions& options, std::string& error);
const char* DeskUsage();

// Parses a dotted IPv4 address; true only for a complete address inside 127.0.0.0/8.
bool ParseLoopbackAddress(const char* text, uint32_t& address);

// The announced desks: --desks N, else one.
uint32_t DeskCount(const DeskOptions& options);
// The first desk's address: --source, else 127.0.0.2 with --desks and 127.0.0.1 without.
uint32_t FirstDeskSource(const DeskOptions& options);
